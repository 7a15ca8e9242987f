'use strict';
// Windows Node under Wine, in a consumer folder with the packages
// installed: every answer of the package equals the probe's answer for the
// same export in the same prefix, through require and import, as Promises,
// from two workers at once, and in a host program of another name.
//   node answers.js PROBE.json ROW [EXPECTED-EXE-NAME]
const fs = require('fs');
const path = require('path');
const { Worker, isMainThread, parentPort, workerData } = require('worker_threads');

if (!isMainThread) {
  // A worker: waits for the start signal, then asks many times.
  const sysfacts = require('sysfacts');
  const signal = new Int32Array(workerData.signal);
  Atomics.wait(signal, 0, 0);
  (async () => {
    const answers = [];
    for (let round = 0; round < workerData.rounds; round += 1) {
      const names = Object.keys(workerData.expected);
      const all = round % 5 === 4 ? await sysfacts.allAsync() : sysfacts.all();
      answers.push({ all, raw: names.map((name) => sysfacts.raw(name)) });
    }
    parentPort.postMessage(answers);
  })();
  return;
}

const { ok, same, throws, within, withinAsync, finish } = require('./harness');
const [probeFile, row, exeName] = process.argv.slice(2);
// The probe's file is UTF-8; its answers are without the quotes.
const probe = JSON.parse(fs.readFileSync(probeFile, 'utf8'));
const names = Object.keys(probe);
const sysfacts = require('sysfacts');
const exportNames = require('./export_names').exportNames();

function checkAnswers(api, how) {
  within(how, () => {
    for (const name of names) {
      within(`export ${name}`, () => {
        same(api[name](), probe[name], 'the answer');
        same(api[name](), probe[name], 'the second answer');
        same(api.raw(name), `"${probe[name]}"`, 'raw()');
      });
    }
    const facts = api.all();
    same(JSON.stringify(Object.keys(facts)), JSON.stringify(names), "all()'s keys, in order");
    for (const name of names) same(facts[name], probe[name], `all().${name}`);
  });
}

// The Promises: the same answers, also several at once.
async function checkPromises(api, how) {
  await withinAsync(how, async () => {
    same(await api.getInstallSoftAsync(), probe.getInstallSoft, 'getInstallSoftAsync()');
    const facts = await api.allAsync();
    same(JSON.stringify(Object.keys(facts || {})), JSON.stringify(names), "allAsync()'s keys, in order");
    for (const name of names) same(facts && facts[name], probe[name], `allAsync().${name}`);
    const together = await Promise.all([api.allAsync(), api.getInstallSoftAsync(), api.allAsync()]);
    same(JSON.stringify(together), JSON.stringify([facts, probe.getInstallSoft, facts]), 'three Promises at once');
  });
}

function checkMistakes(api, how) {
  within(how, () => {
    const listed = names.map((name) => new RegExp(`\\b${name}\\b`));
    const cases = [
      ['an unknown name', 'osVersion'],
      ['a name in other case', 'osdetail'],
      ['the quoted name', '"osDetail"'],
      ["Object's own property", 'toString'],
      ['the prototype', '__proto__'],
      ['no name', undefined],
      ['null', null],
      ['a number', 5],
      ['a String object', new String('osDetail')],
    ];
    for (const [label, name] of cases)
      within(`raw(${label})`, () => throws(() => api.raw(name), TypeError, listed, 'raw'));
  });
}

async function checkWorkers() {
  // Two workers that call at the same moment, then one after they left.
  const signal = new SharedArrayBuffer(4);
  const expected = {};
  for (const name of names) expected[name] = probe[name];
  const start = () =>
    new Worker(__filename, { workerData: { signal, expected, rounds: 50 } });
  const run = async (count) => {
    const workers = Array.from({ length: count }, start);
    // Every event listened for from the start: a worker may leave before
    // the main thread looks again.
    const online = workers.map((worker) => new Promise((resolve) => worker.once('online', resolve)));
    const results = workers.map(
      (worker) =>
        new Promise((resolve, reject) => {
          worker.once('message', resolve);
          worker.once('error', reject);
        }),
    );
    const exits = workers.map((worker) => new Promise((resolve) => worker.once('exit', resolve)));
    await Promise.all(online);
    Atomics.store(new Int32Array(signal), 0, 1);
    Atomics.notify(new Int32Array(signal), 0);
    const answers = await Promise.all(results);
    await Promise.all(exits);
    return answers;
  };
  const check = (answers, label) =>
    answers.forEach((rounds, worker) =>
      within(`${label} ${worker + 1}`, () => {
        const wrong = rounds.filter(
          (round) =>
            JSON.stringify(round.all) !== JSON.stringify(expected) ||
            round.raw.some((text, index) => text !== `"${expected[names[index]]}"`),
        );
        same(wrong.length, 0, `rounds of ${rounds.length} with another answer (first: ${JSON.stringify(wrong[0])})`);
      }),
    );
  check(await run(2), 'two workers at once, worker');
  Atomics.store(new Int32Array(signal), 0, 0);
  check(await run(1), 'a worker after those left, worker');
}

async function main() {
  await withinAsync(`row ${row}`, async () => {
    if (exeName) same(path.basename(process.execPath), exeName, 'the host program');
    same(names.slice().sort().join(' '), exportNames.slice().sort().join(' '), "the probe's exports");
    checkAnswers(sysfacts, 'require');
    const esm = await import('sysfacts');
    checkAnswers(esm, 'import');
    checkAnswers(esm.default, 'import default');
    await checkPromises(sysfacts, 'require, Promises');
    await checkPromises(esm, 'import, Promises');
    for (const name of [...names, 'all', 'raw', 'getInstallSoftAsync', 'allAsync'])
      same(esm[name], sysfacts[name], `import and require share ${name}`);
    checkMistakes(sysfacts, 'require');
    await withinAsync('workers', checkWorkers);
  });
  finish(`answers ${row}`);
}

main().catch((error) => {
  console.log(`FAIL: answers.js: row ${row}: ${error && error.stack}`);
  process.exitCode = 1;
});
