'use strict';
// A fresh process's first all() beside Node's own answers for the facts it
// covers (os.release(), os.version(), and Intl's locale and time zone),
// each timed on its first use, in an order given by the caller.
//   node first.js ours-first|node-first
const os = require('os');
const sysfacts = require('sysfacts');
function timed(fn) {
  const start = process.hrtime.bigint();
  const value = fn();
  return { ns: Number(process.hrtime.bigint() - start), value };
}
const runs = {
  ours: () => timed(() => sysfacts.all()),
  node: () =>
    timed(() => {
      const { locale, timeZone } = Intl.DateTimeFormat().resolvedOptions();
      return { release: os.release(), version: os.version(), locale, timeZone };
    }),
};
const order = process.argv[2] === 'node-first' ? ['node', 'ours'] : ['ours', 'node'];
const result = {};
for (const which of order) result[which] = runs[which]();
console.log(JSON.stringify(result));
