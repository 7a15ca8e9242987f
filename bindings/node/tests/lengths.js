'use strict';
// Windows Node under Wine with a survey whose quoted answer is exactly
// UNITS long (around the addon's room on the stack): every face of the
// package gives the probe's answer, whole.
//   node lengths.js PROBE.json UNITS ROW
const fs = require('fs');
const { same, withinAsync, finish } = require('./harness');
const [probeFile, units, row] = process.argv.slice(2);
const expected = JSON.parse(fs.readFileSync(probeFile, 'utf8')).getInstallSoft;

async function main() {
  await withinAsync(`row ${row}, an answer of ${units} units`, async () => {
    const sysfacts = require('sysfacts');
    same(expected.length + 2, Number(units), "the probe's answer's length with its quotes (the fixture)");
    same(sysfacts.getInstallSoft(), expected, 'getInstallSoft()');
    same(sysfacts.raw('getInstallSoft'), `"${expected}"`, "raw('getInstallSoft')");
    same(await sysfacts.getInstallSoftAsync(), expected, 'getInstallSoftAsync()');
    same((await sysfacts.allAsync()).getInstallSoft, expected, 'allAsync().getInstallSoft');
    same(sysfacts.all().getInstallSoft, expected, 'all().getInstallSoft');
  });
  finish(`lengths ${row} ${units}`);
}

main().catch((error) => {
  console.log(`FAIL: lengths.js: row ${row}: ${error && error.stack}`);
  process.exitCode = 1;
});
