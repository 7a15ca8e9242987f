'use strict';
// The Node rows' table from bindings/node/bench/run's raw results: medians
// over the fresh processes and their ratios.
//   node report.js RAW-DIR OUT.json
const fs = require('fs');
const path = require('path');
const [raw, outFile] = process.argv.slice(2);
const lines = (file) =>
  fs.readFileSync(path.join(raw, file), 'utf8').split('\n').filter((line) => line.trim() !== '');
const median = (values) => {
  const sorted = values.slice().sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const us = (ns) => `${(ns / 1000).toFixed(1)} us`;
const results = {};
const table = [];
for (const cpu of ['x86', 'x64']) {
  const ours = median(lines(`load-${cpu}-sysfacts.txt`).map(Number));
  const empty = median(lines(`load-${cpu}-empty.txt`).map(Number));
  const packageOurs = median(lines(`load-${cpu}-package-sysfacts.txt`).map(Number));
  const packageEmpty = median(lines(`load-${cpu}-package-empty-package.txt`).map(Number));
  const dlopenOurs = median(lines(`load-${cpu}-dlopen-sysfacts.txt`).map(Number));
  const dlopenEmpty = median(lines(`load-${cpu}-dlopen-empty.txt`).map(Number));
  const cached = lines(`cached-${cpu}.txt`).map((line) => JSON.parse(line));
  const cachedOurs = median(cached.map((run) => run.ours));
  const cachedFloor = median(cached.map((run) => run.floor));
  const cachedRatio = median(cached.map((run) => run.ours / run.floor));
  const first = lines(`first-${cpu}.txt`).map((line) => JSON.parse(line));
  const firstOurs = median(first.map((run) => run.ours.ns));
  const firstNode = median(first.map((run) => run.node.ns));
  results[cpu] = {
    // Judged against a package of the same shape: Node's lookup of any
    // package costs more than an addon's whole load under Wine.
    'node-load': { sysfacts_ns: packageOurs, empty_package_ns: packageEmpty, ratio: packageOurs / packageEmpty, goal: 1.1 },
    'node-load-vs-bare': { sysfacts_ns: ours, empty_ns: empty, ratio: ours / empty },
    'node-dlopen': { sysfacts_ns: dlopenOurs, empty_ns: dlopenEmpty, ratio: dlopenOurs / dlopenEmpty },
    'node-cached': { osDetail_ns: cachedOurs, constant_ns: cachedFloor, ratio: cachedRatio, goal: 1.5 },
    'first-all': { all_ns: firstOurs, node_os_intl_ns: firstNode, sample: first[0] },
  };
  table.push(
    [`node-load (${cpu})`, `require('sysfacts') ${us(packageOurs)} / empty package ${us(packageEmpty)}`, (packageOurs / packageEmpty).toFixed(2), '1.10'],
    [`node-load-vs-bare (${cpu})`, `require('sysfacts') ${us(ours)} / bare empty addon ${us(empty)}`, (ours / empty).toFixed(2), ''],
    [`node-dlopen (${cpu})`, `dlopen sysfacts.node ${us(dlopenOurs)} / empty addon ${us(dlopenEmpty)}`, (dlopenOurs / dlopenEmpty).toFixed(2), ''],
    [`node-cached (${cpu})`, `osDetail() ${cachedOurs.toFixed(0)} ns / constant ${cachedFloor.toFixed(0)} ns`, cachedRatio.toFixed(2), '1.5'],
    [`first all() (${cpu})`, `all() ${us(firstOurs)} beside os.release()+os.version()+Intl ${us(firstNode)}`, '', ''],
  );
}
fs.writeFileSync(outFile, JSON.stringify(results, null, 2));
const widths = [0, 1, 2, 3].map((i) => Math.max(...[['row', 'medians', 'ratio', 'goal'], ...table].map((r) => r[i].length)));
for (const row of [['row', 'medians', 'ratio', 'goal'], ...table])
  console.log(row.map((cell, i) => cell.padEnd(widths[i])).join('  ').trimEnd());
