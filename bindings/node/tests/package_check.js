'use strict';
// The packed packages as npm would unpack them: versions, platforms, no
// install step of any kind, the loader's face against the library's
// exports, and each addon's processor.
//   node package_check.js UNPACKED-DIR VERSION sysfacts.def
const fs = require('fs');
const path = require('path');
const { ok, same, within, finish } = require('./harness');
const [unpacked, version, defFile] = process.argv.slice(2);

const exportNames = require('./export_names').exportNames(defFile).sort();
ok(exportNames.length === 7, `sysfacts.def lists ${exportNames.length} exports`);

const packages = [
  { folder: 'sysfacts', name: 'sysfacts' },
  { folder: 'win32-ia32', name: '@sysfacts/win32-ia32', cpu: 'ia32', machine: 0x14c },
  { folder: 'win32-x64', name: '@sysfacts/win32-x64', cpu: 'x64', machine: 0x8664 },
];
const read = (folder, file) => fs.readFileSync(path.join(unpacked, folder, 'package', file));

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
    } else {
      same(
        JSON.stringify(manifest.optionalDependencies),
        JSON.stringify({ '@sysfacts/win32-ia32': version, '@sysfacts/win32-x64': version }),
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
        [...exportNames, 'all', 'raw'].sort().join(' '),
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
    }
  });
}
finish('packages');
