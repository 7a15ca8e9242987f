'use strict';
// An app as esbuild bundles it (bindings/node/tests/run: sysfacts kept out
// of the bundle, or bundled with the addon's package shipped beside it):
// under Windows Node its answers equal the probe's.
//   node app.js PROBE.json ROW
const fs = require('fs');
const sysfacts = require('sysfacts');
const { same, withinAsync, finish } = require('./harness');
const [probeFile, row] = process.argv.slice(2);
const probe = JSON.parse(fs.readFileSync(probeFile, 'utf8'));

withinAsync(`row ${row}`, async () => {
  same(JSON.stringify(sysfacts.all()), JSON.stringify(probe), 'all()');
  same(JSON.stringify(await sysfacts.allAsync()), JSON.stringify(probe), 'allAsync()');
}).then(
  () => finish(`bundle ${row}`),
  (error) => {
    console.log(`FAIL: bundle_app.js: row ${row}: ${error && error.stack}`);
    process.exitCode = 1;
  },
);
