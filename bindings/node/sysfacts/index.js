'use strict';
// sysfacts: facts about the Windows machine from the Node-API addon of the
// package @sysfacts/win32-<arch>, which npm installs beside this one as an
// optional dependency for the running Windows and processor only.
//
// Off Windows every function answers null. On Windows without a fitting
// addon, importing still works and every call throws (every Promise
// rejects with) an Error that names the package, the places looked in and
// the command that mends each cause.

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

// The addon of one sysfacts.node file, or the Error of its load.
function open(file) {
  const module = { exports: {} };
  try {
    // As require() opens a .node file: a long path takes the \\?\ form.
    process.dlopen(module, path.toNamespacedPath(file));
  } catch (error) {
    return { error };
  }
  return { addon: module.exports };
}

// Why a loaded addon is not this loader's, or '' when it is.
function foreignness(addon, name) {
  if (addon.version !== version) return `version ${addon.version}`;
  if (addon.package !== name) return `the addon of ${addon.package || 'another package'}, not of ${name}`;
  if (addon.arch !== process.arch) return `an addon for ${addon.arch}, not for ${process.arch}`;
  for (const key of [...names, 'getInstallSoftAsync', 'allAsync'])
    if (typeof addon[key] !== 'function' || (names.includes(key) && typeof (addon.quoted && addon.quoted[key]) !== 'function'))
      return `an addon without the function ${key}`;
  return '';
}

// The addon's functions, or the Error every call throws when it cannot be
// had (kept, so each call throws the same words without trying again).
// npm, pnpm and yarn's node_modules put a package's dependencies beside it:
// that addon is opened straight away, without the module lookup of
// require(), whose file queries cost more than the load itself where they
// are slow (Wine: 5 to 15 ms). Missing there, or of another release (an
// app that pins the addon at another version gets that one there and
// sysfacts' own in sysfacts/node_modules), every place require() looks:
// that search is fallback.js, read only then (compiling it would cost every
// load a tenth of a millisecond or more under Wine).
function loadAddon() {
  const arch = process.arch;
  const name = addonPackages[arch];
  if (name === undefined) {
    return packageError(
      `sysfacts ${version} has no addon for Windows on process.arch ${arch}: ` +
        `packages exist for ${Object.keys(addonPackages).join(', ')}`,
    );
  }
  // No __dirname: bundled into an ES module (require() then comes from
  // the bundle's createRequire banner).
  const beside = typeof __dirname === 'string' ? path.join(__dirname, '..', name, 'sysfacts.node') : null;
  const first = beside === null ? null : open(beside);
  if (first && first.addon && foreignness(first.addon, name) === '') return first.addon;
  return require('./fallback.js').findAddon({ name, arch, beside, first, version, open, foreignness, packageError });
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

// Each answer's function when the addon could not be had: one that throws
// the load's Error, or, off Windows, answers null.
function answerFunction(name) {
  const functions = onWindows
    ? { [name]: () => binding()[name]() }
    : { [name]: () => null };
  return functions[name];
}

// The same for the Promises: each rejects with the load's Error (a fresh
// one, thrown inside the async function).
function asyncFunction(name) {
  const functions = onWindows
    ? { [name]: async () => binding()[name]() }
    : { [name]: async () => null };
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

// With the addon loaded, each function is the addon's own: nothing runs
// between the caller and the library. Taken here, not through the functions
// above, which a load then need not compile.
const loaded = onWindows && !(addon instanceof Error);
module.exports = {};
for (const name of names) module.exports[name] = loaded ? addon[name] : answerFunction(name);
module.exports.all = all;
module.exports.raw = raw;
for (const name of ['getInstallSoftAsync', 'allAsync']) module.exports[name] = loaded ? addon[name] : asyncFunction(name);
