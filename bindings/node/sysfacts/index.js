'use strict';
// sysfacts: facts about the Windows machine from the Node-API addon of the
// package @sysfacts/win32-<arch>, which npm installs beside this one as an
// optional dependency for the running Windows and processor only.
//
// Off Windows every function answers null. On Windows without a fitting
// addon, importing still works and every call throws an Error that names
// the package to install.

// The addon's functions, in the order all() lists them, and its package for
// each process.arch on Windows: written in from src/exports/exports.json and
// cmake/architectures.json when the package is built.
const names = Object.freeze([]);
const addonPackages = Object.freeze({});

// The project's version, written in when the package is built (a second
// require of package.json would cost another file lookup on every load).
const version = '0.0.0-source';
const onWindows = process.platform === 'win32';
const path = require('path');

function packageError(message, cause) {
  const error = cause === undefined ? new Error(message) : new Error(message, { cause });
  error.code = 'SYSFACTS_ADDON_MISSING';
  return error;
}

// npm, pnpm and yarn's node_modules all put a package's dependencies beside
// it: the addon is opened there straight away, without the module lookup of
// require(), whose file queries cost more than the load itself where they
// are slow (Wine: 5 to 15 ms). Null where it is not there.
function loadBeside(name) {
  const module = { exports: {} };
  try {
    // As require() opens a .node file: a long path takes the \\?\ form.
    process.dlopen(module, path.toNamespacedPath(path.join(__dirname, '..', ...name.split('/'), 'sysfacts.node')));
  } catch (error) {
    return null;
  }
  return module.exports;
}

// The addon's functions, or the Error every call throws when it cannot be
// had (kept, so each call throws the same words without trying again).
function loadAddon() {
  const arch = process.arch;
  const name = addonPackages[arch];
  if (name === undefined) {
    return packageError(
      `sysfacts ${version} has no addon for Windows on process.arch ${arch}: ` +
        `packages exist for ${Object.keys(addonPackages).join(', ')}`,
    );
  }
  const install = `npm install ${name}@${version}`;
  let addon;
  try {
    addon = loadBeside(name) || require(`${name}/sysfacts.node`);
  } catch (cause) {
    if (cause && cause.code === 'MODULE_NOT_FOUND') {
      return packageError(
        `sysfacts needs the package ${name} for this Node (process.arch ${arch}), and it is not installed: ` +
          `run "${install}" (npm leaves optional dependencies out with --omit=optional, --no-optional ` +
          `or when installing for another processor)`,
        cause,
      );
    }
    return packageError(
      `sysfacts could not load ${name} into this Node (process.arch ${arch}): ` +
        `${cause && cause.message}; reinstall it with "${install}"` +
        ' (in Electron, keep .node files out of app.asar: asarUnpack)',
      cause,
    );
  }
  if (addon.version !== version) {
    return packageError(
      `sysfacts ${version} needs ${name} ${version} for this Node (process.arch ${arch}), ` +
        `but ${name} ${addon.version} is installed: run "${install}"`,
    );
  }
  for (const key of names) {
    if (typeof addon[key] !== 'function' || typeof (addon.quoted && addon.quoted[key]) !== 'function') {
      return packageError(`sysfacts: ${name} ${version} has no function ${key}: reinstall it with "${install}"`);
    }
  }
  return addon;
}

// Loaded with the package, so the first answer costs no load.
const addon = onWindows ? loadAddon() : null;

function binding() {
  if (addon instanceof Error) {
    // A fresh Error, so its stack shows the caller; the same words.
    const error = packageError(addon.message, addon.cause);
    throw error;
  }
  return addon;
}

// Each answer's function: with the addon loaded, the addon's own (nothing
// runs between the caller and the library); else one that throws the
// load's Error, or, off Windows, answers null.
function answerFunction(name) {
  if (onWindows && !(addon instanceof Error)) return addon[name];
  const functions = onWindows
    ? { [name]: () => binding()[name]() }
    : { [name]: () => null };
  return functions[name];
}

function all() {
  if (!onWindows) return null;
  const functions = binding();
  const facts = {};
  for (const key of names) facts[key] = functions[key]();
  return facts;
}

function raw(name) {
  if (typeof name !== 'string' || !names.includes(name)) {
    const shown =
      typeof name === 'string' ? JSON.stringify(name) : name === null ? 'null' : `a value of type ${typeof name}`;
    throw new TypeError(`sysfacts.raw: unknown name ${shown}; the names are ${names.join(', ')}`);
  }
  return onWindows ? binding().quoted[name]() : null;
}

module.exports = {};
for (const name of names) module.exports[name] = answerFunction(name);
module.exports.all = all;
module.exports.raw = raw;
