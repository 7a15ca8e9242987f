'use strict';
// Windows Node under Wine: the addon stays loaded once a worker loaded it,
// so a group of workers that starts after the first group ended gets the
// answer worked out by the first, as a program that keeps one thread
// alive would. The main thread never loads sysfacts (else it would keep
// the addon loaded itself). Between the groups a watched program is
// installed: the second group must not see it, a fresh process must.
//   node reuse.js ROW
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { Worker, isMainThread, parentPort } = require('worker_threads');

if (!isMainThread) {
  const sysfacts = require('sysfacts');
  parentPort.postMessage({ survey: sysfacts.getInstallSoft(), detail: sysfacts.osDetail() });
  return;
}

const { ok, same, within, withinAsync, finish } = require('./harness');
const [row] = process.argv.slice(2);
const key = 'HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\sysfacts-node-reuse';
const reg = (...args) => execFileSync('reg.exe', args, { stdio: 'ignore', timeout: 60000 });

async function group(count) {
  const workers = Array.from({ length: count }, () => new Worker(__filename));
  const answers = workers.map(
    (worker) =>
      new Promise((resolve, reject) => {
        worker.once('message', resolve);
        worker.once('error', reject);
      }),
  );
  const exits = workers.map((worker) => new Promise((resolve) => worker.once('exit', resolve)));
  const result = await Promise.all(answers);
  await Promise.all(exits);
  return result;
}

// A fresh process's getInstallSoft, through a file (Windows Node's writes
// to a pipe fail under Wine).
function freshSurvey() {
  const file = path.join(__dirname, `reuse-${process.pid}.txt`);
  execFileSync(process.execPath, ['-e', `require('fs').writeFileSync(${JSON.stringify(file)}, require('sysfacts').getInstallSoft())`],
    { stdio: 'ignore', timeout: 120000 });
  const text = fs.readFileSync(file, 'utf8');
  fs.unlinkSync(file);
  return text;
}

async function main() {
  await withinAsync(`row ${row}`, async () => {
    try {
      reg('delete', key, '/f');
    } catch (error) {
      // Not there: as it should be.
    }
    const first = await group(3);
    const answer = first[0].survey;
    for (const [index, got] of first.entries()) same(got.survey, answer, `the first group's worker ${index + 1}`);
    ok(!answer.includes('itunes reuse'), `the first answer already lists the program added later: ${answer}`);
    reg('add', key, '/v', 'DisplayName', '/t', 'REG_SZ', '/d', 'iTunes Reuse', '/f');
    try {
      await withinAsync('the group after the first ended', async () => {
        const second = await group(2);
        for (const [index, got] of second.entries()) {
          within(`worker ${index + 1}`, () => {
            same(got.survey, answer, 'getInstallSoft (surveyed again: the addon was unloaded with the first group)');
            same(got.detail, first[0].detail, 'osDetail');
          });
        }
      });
      // The program added is there for a process that asks afresh: the
      // check above could have failed.
      within('a fresh process', () => {
        const fresh = freshSurvey();
        ok(fresh.includes('itunes reuse'), `its getInstallSoft does not list the program added: ${JSON.stringify(fresh)}`);
      });
    } finally {
      reg('delete', key, '/f');
    }
  });
  finish(`reuse ${row}`);
}

main().catch((error) => {
  console.log(`FAIL: reuse.js: row ${row}: ${error && error.stack}`);
  process.exitCode = 1;
});
