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

// The machine a PE image is built for, read from its header ('' when the
// file is no PE image or cannot be read).
function machineOf(fs, file) {
  try {
    const header = Buffer.alloc(4096);
    const fd = fs.openSync(file, 'r');
    try {
      fs.readSync(fd, header, 0, header.length, 0);
    } finally {
      fs.closeSync(fd);
    }
    const pe = header.readUInt32LE(0x3c);
    if (pe + 6 > header.length || header.toString('latin1', pe, pe + 4) !== 'PE\0\0') return '';
    return `0x${header.readUInt16LE(pe + 4).toString(16)}`;
  } catch (error) {
    return '';
  }
}

// Every other place require() would look for the package from this
// folder (its own node_modules, then each folder above; under Yarn's
// Plug'n'Play, where its resolver points), after the folder beside it.
function fallbackCandidates(name, beside) {
  const files = [];
  try {
    files.push(require.resolve(`${name}/sysfacts.node`));
  } catch (error) {
    // Not found by require(): the folders below say where it looked.
  }
  for (const folder of require.resolve.paths(name) || []) files.push(path.join(folder, ...name.split('/'), 'sysfacts.node'));
  return [...new Set(files)].filter((file) => file !== beside);
}

// The advice for an addon that is not installed anywhere require() looks.
function missingAdvice(name, arch) {
  return (
    `npm installs ${name} as an optional dependency of sysfacts, for Windows on process.arch ${arch} only. ` +
    'Optional dependencies left out (--omit=optional, --no-optional, omit=optional in .npmrc): run ' +
    '"npm install --include=optional", or install again without --omit=optional. ' +
    `node_modules installed for another processor (an ia32 Electron built on x64) or on another machine: ` +
    `install again for this one ("npm install --os=win32 --cpu=${arch}"), or run "npm ci" here. ` +
    `An app that must list the addon itself lists it as optional: "npm install ${name}@${version} --save-optional"`
  );
}

// The addon's functions, or the Error every call throws when it cannot be
// had (kept, so each call throws the same words without trying again).
// npm, pnpm and yarn's node_modules put a package's dependencies beside it:
// that addon is opened straight away, without the module lookup of
// require(), whose file queries cost more than the load itself where they
// are slow (Wine: 5 to 15 ms). Missing there, or of another release (an
// app that pins the addon at another version gets that one there and
// sysfacts' own in sysfacts/node_modules), every place require() looks.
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
  const beside = typeof __dirname === 'string' ? path.join(__dirname, '..', ...name.split('/'), 'sysfacts.node') : null;
  const first = beside === null ? null : open(beside);
  if (first && first.addon && foreignness(first.addon, name) === '') return first.addon;

  const fs = require('fs');
  const tried = [];
  const note = (file, outcome) => tried.push(`${file} (${outcome})`);
  let other = '';
  let otherVersion = '';
  let loadError;
  const judge = (file, opened) => {
    if (opened.addon) {
      const why = foreignness(opened.addon, name);
      if (why === '') return opened.addon;
      note(file, why);
      other = other || why;
      if (opened.addon.version !== version) otherVersion = otherVersion || String(opened.addon.version);
    } else if (opened.error && opened.error.code === 'ERR_DLOPEN_FAILED' && !fs.existsSync(file)) {
      note(file, 'not there');
    } else {
      const machine = machineOf(fs, file);
      note(file, `${opened.error && opened.error.message}${machine ? `; an image for machine ${machine}` : ''}`);
      loadError = loadError || opened.error;
    }
    return null;
  };
  if (first) judge(beside, first);
  for (const file of fallbackCandidates(name, beside)) {
    if (!fs.existsSync(file)) {
      note(file, 'not there');
      continue;
    }
    // Another release's addon is left unloaded.
    let manifest;
    try {
      manifest = JSON.parse(fs.readFileSync(path.join(path.dirname(file), 'package.json'), 'utf8'));
    } catch (error) {
      manifest = undefined;
    }
    if (manifest && (manifest.name !== name || manifest.version !== version)) {
      const why = manifest.name !== name ? `the package ${manifest.name}, not ${name}` : `version ${manifest.version}`;
      note(file, why);
      other = other || why;
      if (manifest.name === name) otherVersion = otherVersion || String(manifest.version);
      continue;
    }
    const addon = judge(file, open(file));
    if (addon) return addon;
  }

  const where = `Tried: ${tried.join('; ')}.`;
  if (loadError) {
    return packageError(
      `sysfacts could not load ${name} ${version} into this Node (process.arch ${arch}): ${loadError.message}. ${where} ` +
        'In Electron, keep .node files out of app.asar (asarUnpack); a damaged or copied node_modules: run "npm ci".',
      loadError,
    );
  }
  if (other) {
    const found = otherVersion ? `but ${name} ${otherVersion} is installed, and no ${version}` : `and found only ${other}`;
    return packageError(
      `sysfacts ${version} needs ${name} ${version} for this Node (process.arch ${arch}), ${found}. ${where} An app that lists ${name} itself pins it: remove it ` +
        `("npm uninstall ${name}"; sysfacts brings its own) or list it as optional at sysfacts' version ` +
        `("npm install ${name}@${version} --save-optional"); a node_modules copied from another install: run "npm ci".`,
    );
  }
  return packageError(
    `sysfacts needs the package ${name} ${version} for this Node (process.arch ${arch}), and it is not installed. ` +
      `${where} ${missingAdvice(name, arch)}`,
  );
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

// The same for the Promises: without the addon each rejects with the
// load's Error (a fresh one, thrown inside the async function).
function asyncFunction(name) {
  if (onWindows && !(addon instanceof Error)) return addon[name];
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

module.exports = {};
for (const name of names) module.exports[name] = answerFunction(name);
module.exports.all = all;
module.exports.raw = raw;
module.exports.getInstallSoftAsync = asyncFunction('getInstallSoftAsync');
module.exports.allAsync = asyncFunction('allAsync');
