'use strict';
// The packed packages as npm would unpack them: versions, platforms, no
// install step of any kind, the loader's face against the library's
// exports, and each addon's processor.
//   node package_check.js UNPACKED-DIR VERSION manifest.json
const { execFileSync } = require('child_process');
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

// The machine of a PE image, the DLLs it imports from and the names it
// exports, as llvm-readobj reads them.
function peFacts(file) {
  const readobj = (option) => execFileSync('llvm-readobj', [option, file], { encoding: 'utf8' });
  const machine = /^\s*Machine: \S+ \((0x[0-9A-Fa-f]+)\)/m.exec(readobj('--file-headers'));
  const imports = [...readobj('--coff-imports').matchAll(/^\s*Name: (\S+)$/gm)].map((m) => m[1].toLowerCase());
  const exports = [...readobj('--coff-exports').matchAll(/^\s*Name: (\S+)$/gm)].map((m) => m[1]);
  return {
    machine: machine ? parseInt(machine[1], 16) : null,
    imports: [...new Set(imports)].sort(),
    exports: exports.sort(),
  };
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
      let facts = { machine: null, imports: [], exports: [] };
      try {
        facts = peFacts(path.join(unpacked, entry.folder, 'package', 'sysfacts.node'));
      } catch (error) {
        ok(false, `llvm-readobj reads sysfacts.node as a PE image (${error.message.split('\n')[0]})`);
      }
      const { machine, imports, exports } = facts;
      same(machine, entry.machine, "sysfacts.node's machine");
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
      for (const target of [...targets, ...manifest.files])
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
