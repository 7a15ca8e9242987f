'use strict';
// Windows Node in a consumer folder without the addon's package for its
// processor: importing works, and every call throws an Error that names the
// package to install and process.arch.
//   node missing.js ROW [PATTERN]   (PATTERN: a further regular expression
//                                    the message must match)
const { ok, same, throws, within, withinAsync, finish } = require('./harness');
const [row, extra] = process.argv.slice(2);
const names = require('./export_names').exportNames();

async function main() {
  await withinAsync(`row ${row}`, async () => {
    let sysfacts;
    try {
      sysfacts = require('sysfacts');
    } catch (error) {
      ok(false, `require('sysfacts') threw ${error && error.message}`);
      return;
    }
    const esm = await import('sysfacts');
    const wanted = process.arch === 'x64' ? '@sysfacts/win32-x64' : '@sysfacts/win32-ia32';
    const patterns = [new RegExp(wanted.replace('/', '\\/')), new RegExp(`process\\.arch ${process.arch}\\b`),
      new RegExp(`npm install ${wanted.replace('/', '\\/')}@\\d+\\.\\d+\\.\\d+`)];
    if (extra) patterns.push(new RegExp(extra));
    const calls = [
      ...names.map((name) => [`${name}()`, () => sysfacts[name]()]),
      ['all()', () => sysfacts.all()],
      ['raw("osDetail")', () => sysfacts.raw('osDetail')],
      ['import osDetail()', () => esm.osDetail()],
    ];
    for (const [label, call] of calls) {
      within(label, () => {
        throws(call, Error, patterns, 'the call');
        // The second call says the same.
        try {
          call();
        } catch (error) {
          same(error.code, 'SYSFACTS_ADDON_MISSING', 'the second error\'s code');
        }
      });
    }
    within('raw("bad")', () => throws(() => sysfacts.raw('bad'), TypeError, [/osDetail, osLanguage/], 'raw'));
  });
  finish(`missing ${row}`);
}

main().catch((error) => {
  console.log(`FAIL: missing.js: row ${row}: ${error && error.stack}`);
  process.exitCode = 1;
});
