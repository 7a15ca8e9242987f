'use strict';
// The rest of sysfacts' search for its addon, read only when the addon is
// not beside the loader or is not this release's: every other place
// require() would look, and the Error that names each place tried and the
// command that mends each cause.
const path = require('path');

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
function missingAdvice(name, arch, version) {
  return (
    `npm installs ${name} as an optional dependency of sysfacts, for Windows on process.arch ${arch} only. ` +
    'Optional dependencies left out (--omit=optional, --no-optional, omit=optional in .npmrc): run ' +
    '"npm install --include=optional", or install again without --omit=optional. ' +
    `node_modules installed for another processor (an ia32 Electron built on x64) or on another machine: ` +
    `install again for this one ("npm install --os=win32 --cpu=${arch}"), or run "npm ci" here. ` +
    `An app that must list the addon itself lists it as optional: "npm install ${name}@${version} --save-optional"`
  );
}

// The addon found elsewhere, or the Error every call will throw. loader: the
// loader's package name and processor, the file beside it and what opening
// it gave, its version, and its open, foreignness and packageError.
function findAddon(loader) {
  const { name, arch, beside, first, version, open, foreignness, packageError } = loader;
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
      `${where} ${missingAdvice(name, arch, version)}`,
  );
}

module.exports = { findAddon };
