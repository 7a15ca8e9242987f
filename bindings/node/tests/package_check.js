'use strict';
// The packed packages as npm would unpack them: versions, platforms, no
// install step of any kind, the loader's face against the library's
// exports, and each addon's processor.
//   node package_check.js UNPACKED-DIR VERSION manifest.json
const fs = require('fs');
const path = require('path');
const { ok, same, within, finish } = require('./harness');
const [unpacked, version, manifestFile] = process.argv.slice(2);

const { manifest, exportNames: namesOf } = require('./export_names');
const exportNames = namesOf(manifestFile).sort();
ok(exportNames.length > 0, `manifest.json lists ${exportNames.length} exports`);

// One addon package per architecture, for its Node cpu and PE machine; the
// ARM64 image has no C runtime at all.
const packages = [
  { folder: 'sysfacts', name: 'sysfacts' },
  ...manifest(manifestFile).architectures.map((a) => ({
    folder: `win32-${a.node_cpu}`,
    name: `@sysfacts/win32-${a.node_cpu}`,
    cpu: a.node_cpu,
    machine: parseInt(a.pe_machine, 16),
    runtime: a.processor === 'ARM64' ? [] : ['msvcrt.dll'],
  })),
];
const read = (folder, file) => fs.readFileSync(path.join(unpacked, folder, 'package', file));

// The DLLs a PE image imports from and the names it exports, read from its
// import and export directories.
function peNamesOf(image) {
  const pe = image.readUInt32LE(0x3c);
  const sectionCount = image.readUInt16LE(pe + 6);
  const optional = pe + 24;
  const plus = image.readUInt16LE(optional) === 0x20b;
  const directories = optional + (plus ? 112 : 96);
  const sections = optional + image.readUInt16LE(pe + 20);
  const offset = (rva) => {
    for (let i = 0; i < sectionCount; ++i) {
      const section = sections + 40 * i;
      const start = image.readUInt32LE(section + 12);
      const size = Math.max(image.readUInt32LE(section + 8), image.readUInt32LE(section + 16));
      if (rva >= start && rva < start + size) return rva - start + image.readUInt32LE(section + 20);
    }
    throw new Error(`RVA 0x${rva.toString(16)} is in no section`);
  };
  const text = (rva) => {
    const at = offset(rva);
    return image.toString('latin1', at, image.indexOf(0, at));
  };
  const imports = [];
  const importRva = image.readUInt32LE(directories + 8);
  for (let at = importRva && offset(importRva); importRva && image.readUInt32LE(at + 12) !== 0; at += 20)
    imports.push(text(image.readUInt32LE(at + 12)).toLowerCase());
  const exports = [];
  const exportRva = image.readUInt32LE(directories);
  if (exportRva) {
    const directory = offset(exportRva);
    const names = offset(image.readUInt32LE(directory + 32));
    for (let i = 0; i < image.readUInt32LE(directory + 24); ++i) exports.push(text(image.readUInt32LE(names + 4 * i)));
  }
  return { imports: [...new Set(imports)].sort(), exports: exports.sort() };
}
// Windows' own DLLs; the x86 images' MinGW-w64 runtime, linked in, calls
// into msvcrt.dll, which every Windows has. The ARM64 image links no runtime.
const systemDlls = ['advapi32.dll', 'gdi32.dll', 'kernel32.dll', 'user32.dll'];

for (const entry of packages) {
  within(`package ${entry.name}`, () => {
    const manifest = JSON.parse(read(entry.folder, 'package.json'));
    same(manifest.name, entry.name, 'name');
    same(manifest.version, version, 'version');
    for (const script of ['preinstall', 'install', 'postinstall', 'prepare'])
      ok(!(manifest.scripts && script in manifest.scripts), `has a ${script} script`);
    // npm runs "node-gyp rebuild" for a package with a binding.gyp.
    ok(!fs.existsSync(path.join(unpacked, entry.folder, 'package', 'binding.gyp')), 'has a binding.gyp');
    ok(fs.existsSync(path.join(unpacked, entry.folder, 'package', 'README.md')), 'has no README.md');
    same(manifest.license, 'MIT', 'license');
    if (entry.cpu) {
      same(JSON.stringify(manifest.os), '["win32"]', 'os');
      same(JSON.stringify(manifest.cpu), JSON.stringify([entry.cpu]), 'cpu');
      const image = read(entry.folder, 'sysfacts.node');
      same(image.toString('latin1', 0, 2), 'MZ', 'sysfacts.node starts');
      const pe = image.readUInt32LE(0x3c);
      same(image.toString('latin1', pe, pe + 4), 'PE\0\0', 'sysfacts.node signature');
      same(image.readUInt16LE(pe + 4), entry.machine, "sysfacts.node's machine");
      const { imports, exports } = peNamesOf(image);
      const allowed = [...systemDlls, ...entry.runtime];
      for (const dll of imports) ok(allowed.includes(dll), `sysfacts.node imports from ${dll}`);
      ok(imports.includes('kernel32.dll'), `sysfacts.node's imports (${imports.join(' ')}) lack kernel32.dll`);
      same(exports.join(' '), 'napi_register_module_v1 node_api_module_get_api_version_v1', "sysfacts.node's exports");
    } else {
      same(
        JSON.stringify(manifest.optionalDependencies),
        JSON.stringify(Object.fromEntries(packages.filter((p) => p.cpu).map((p) => [p.name, version]))),
        'optionalDependencies',
      );
      const targets = [manifest.main, manifest.types];
      for (const condition of Object.values(manifest.exports['.']))
        targets.push(condition.types, condition.default);
      for (const target of targets)
        ok(fs.existsSync(path.join(unpacked, entry.folder, 'package', target)), `the file ${target} named in package.json`);
      const api = require(path.join(unpacked, entry.folder, 'package'));
      same(
        Object.keys(api).sort().join(' '),
        [...exportNames, 'all', 'raw', 'getInstallSoftAsync', 'allAsync'].sort().join(' '),
        "the loader's functions",
      );
      ok(
        read(entry.folder, 'index.js').toString('utf8').includes(`const version = '${version}';`),
        "index.js carries the project's version",
      );
      const declarations = read(entry.folder, 'index.d.ts').toString('utf8');
      for (const name of exportNames)
        ok(
          new RegExp(`export function ${name}\\(\\): string \\| null;`).test(declarations) &&
            new RegExp(`\\b${name}: string;`).test(declarations),
          `index.d.ts declares ${name}() and Facts.${name}`,
        );
      ok(/export function getInstallSoftAsync\(\): Promise<string \| null>;/.test(declarations) &&
        /export function allAsync\(\): Promise<Facts \| null>;/.test(declarations),
        'index.d.ts declares getInstallSoftAsync() and allAsync()');
    }
  });
}
finish('packages');
