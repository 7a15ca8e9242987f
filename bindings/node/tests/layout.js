'use strict';
// Windows Node under Wine in a consumer folder of one package manager's
// layout: require('sysfacts') finds its own addon and every answer, also
// through the Promises, equals the probe's.
//   node layout.js PROBE.json ROW [LOADER]   (LOADER: what to require, by
//                                             default 'sysfacts')
const fs = require('fs');
const path = require('path');
const { same, within, withinAsync, finish } = require('./harness');
const [probeFile, row, loader = 'sysfacts'] = process.argv.slice(2);
const probe = JSON.parse(fs.readFileSync(probeFile, 'utf8'));

async function main() {
  await withinAsync(`row ${row}`, async () => {
    const sysfacts = require(loader === 'sysfacts' ? loader : path.resolve(loader));
    for (const name of Object.keys(probe)) within(`export ${name}`, () => same(sysfacts[name](), probe[name], 'the answer'));
    same(await sysfacts.getInstallSoftAsync(), probe.getInstallSoft, 'getInstallSoftAsync()');
    same(JSON.stringify(await sysfacts.allAsync()), JSON.stringify(probe), 'allAsync()');
  });
  finish(`layout ${row}`);
}

main().catch((error) => {
  console.log(`FAIL: layout.js: row ${row}: ${error && error.stack}`);
  process.exitCode = 1;
});
