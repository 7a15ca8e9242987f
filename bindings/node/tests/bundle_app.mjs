// An app bundled by esbuild as an ES module, sysfacts inside the bundle
// and the addon's package shipped beside it (bindings/node/tests/run):
// under Windows Node its answers equal the probe's.
//   node app.mjs PROBE.json ROW
import fs from 'fs';
import { all, allAsync } from 'sysfacts';
import harness from './harness.js';

const { same, withinAsync, finish } = harness;
const [probeFile, row] = process.argv.slice(2);
const probe = JSON.parse(fs.readFileSync(probeFile, 'utf8'));
try {
  await withinAsync(`row ${row}`, async () => {
    same(JSON.stringify(all()), JSON.stringify(probe), 'all()');
    same(JSON.stringify(await allAsync()), JSON.stringify(probe), 'allAsync()');
  });
  finish(`bundle ${row}`);
} catch (error) {
  console.log(`FAIL: bundle_app.mjs: row ${row}: ${error && error.stack}`);
  process.exitCode = 1;
}
