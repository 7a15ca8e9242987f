'use strict';
// Windows Node in a consumer folder without the addon's package for its
// processor: importing works, and every call throws (every Promise rejects
// with) an Error that names the package, process.arch and the places
// looked in, and whose advice pins no platform package as a dependency.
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
    const wanted = `@sysfacts/win32-${process.arch}`;
    const patterns = [new RegExp(wanted.replace('/', '\\/')), new RegExp(`process\\.arch ${process.arch}\\b`),
      /Tried: .*sysfacts\.node \(/];
    if (extra) patterns.push(new RegExp(extra));
    // Each quoted command: one that names a platform package saves it as
    // optional (a regular dependency fails "npm ci" with EBADPLATFORM on
    // every other processor and on Linux CI).
    const pinsNothing = (message) => {
      const commands = (message.match(/"(?:npm|yarn|pnpm) [^"]*"/g) || []);
      const pinning = commands.filter(
        (command) => /@sysfacts\/win32-/.test(command) && /\b(install|i|add)\b/.test(command) && !/--save-optional\b/.test(command),
      );
      return ok(commands.length > 0 && pinning.length === 0,
        `the advice's commands ${JSON.stringify(commands)} include one pinning a platform package: ${JSON.stringify(pinning)}`);
    };
    const calls = [
      ...names.map((name) => [`${name}()`, () => sysfacts[name]()]),
      ['all()', () => sysfacts.all()],
      ['raw("osDetail")', () => sysfacts.raw('osDetail')],
      ['import osDetail()', () => esm.osDetail()],
    ];
    for (const [label, call] of calls) {
      within(label, () => {
        throws(call, Error, patterns, 'the call');
        try {
          call();
        } catch (error) {
          pinsNothing(String(error && error.message));
        }
        // The second call says the same.
        try {
          call();
        } catch (error) {
          same(error.code, 'SYSFACTS_ADDON_MISSING', 'the second error\'s code');
        }
      });
    }
    for (const [label, call] of [['getInstallSoftAsync()', () => sysfacts.getInstallSoftAsync()],
      ['allAsync()', () => sysfacts.allAsync()], ['import allAsync()', () => esm.allAsync()]]) {
      await withinAsync(label, async () => {
        const promise = call();
        ok(promise instanceof Promise, 'returned no Promise');
        let rejection;
        await promise.then((value) => ok(false, `resolved to ${JSON.stringify(value)}`), (error) => { rejection = error; });
        if (rejection) {
          same(rejection.code, 'SYSFACTS_ADDON_MISSING', "the rejection's code");
          for (const pattern of patterns) ok(pattern.test(rejection.message), `the rejection ${JSON.stringify(rejection.message)} does not match ${pattern}`);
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
