'use strict';
// Cached answers after the first call against the floor, an empty Node-API
// function returning a constant text of an osDetail answer's length:
// rounds of many calls each, the two interleaved, nanoseconds per call.
//   node calls.js [NAME]   -> {"ours": median, "floor": median}
const sysfacts = require('sysfacts');
const empty = require('./empty.node');
const name = process.argv[2] || 'osDetail';
const ours = sysfacts[name];
const floor = empty.constant;
ours();
const calls = 20000;
let sink = 0;
function perCall(fn) {
  const start = process.hrtime.bigint();
  for (let i = 0; i < calls; i += 1) sink += fn().length;
  return Number(process.hrtime.bigint() - start) / calls;
}
const median = (values) => values.slice().sort((a, b) => a - b)[values.length >> 1];
perCall(ours);
perCall(floor);
const times = { ours: [], floor: [] };
for (let round = 0; round < 21; round += 1) {
  const order = round % 2 ? ['ours', 'floor'] : ['floor', 'ours'];
  for (const which of order) times[which].push(perCall(which === 'ours' ? ours : floor));
}
if (sink === 0) process.exit(2);
console.log(JSON.stringify({ ours: median(times.ours), floor: median(times.floor) }));
