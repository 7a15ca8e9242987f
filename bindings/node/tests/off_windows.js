'use strict';
// The host's own Node (Linux): the package imports without error, every
// function answers null (every Promise resolves to null), and raw() still refuses a name it does not know.
//   node off_windows.js
const { same, throws, within, withinAsync, finish } = require('./harness');
const names = require('./export_names').exportNames();

async function main() {
  const faces = [['require', require('sysfacts')], ['import', await import('sysfacts')]];
  faces.push(['import default', faces[1][1].default]);
  for (const [how, api] of faces) {
    await withinAsync(`${process.platform} ${how}`, async () => {
      for (const name of names) within(`export ${name}`, () => {
        same(api[name](), null, 'the answer');
        same(api.raw(name), null, 'raw()');
      });
      same(api.all(), null, 'all()');
      same(await api.getInstallSoftAsync(), null, 'getInstallSoftAsync()');
      same(await api.allAsync(), null, 'allAsync()');
      throws(() => api.raw('osVersion'), TypeError, names.map((name) => new RegExp(name)), 'raw("osVersion")');
    });
  }
  finish('off Windows');
}

main().catch((error) => {
  console.log(`FAIL: off_windows.js: ${error && error.stack}`);
  process.exitCode = 1;
});
