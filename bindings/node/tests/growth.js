'use strict';
// Windows Node under Wine while another process installs a watched
// program every few milliseconds: a survey is never kept, every call
// surveys again and its answer grows between the addon's calls of the
// export. getInstallSoft() and the Promises answer, without throwing,
// each within 30 s, with an answer of the survey's shape.
//   node growth.js DIR REGISTRY-GROWER.exe ROW
const fs = require('fs');
const path = require('path');
const { spawn } = require('child_process');
const { ok, same, withinAsync, finish } = require('./harness');
const [dir, grower, row] = process.argv.slice(2);
const limitMs = 30000;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
async function waitFor(file, ms) {
  for (const end = Date.now() + ms; Date.now() < end; await sleep(50)) if (fs.existsSync(file)) return true;
  return false;
}

async function timed(label, call) {
  const start = Date.now();
  let answer;
  try {
    answer = await call();
  } catch (error) {
    ok(false, `${label} threw ${error && error.code} ${error && error.message}`);
    return;
  }
  const ms = Date.now() - start;
  console.log(`${label}: ${answer.length} units in ${ms} ms`);
  ok(ms < limitMs, `${label} took ${ms} ms, more than ${limitMs}`);
  ok(/^([^,]+, )+$/.test(answer) && answer.includes('itunes grow 00059'),
    `${label}: not a survey with the grower's first entries: ${JSON.stringify(answer.slice(0, 200))}`);
  return answer;
}

async function main() {
  await withinAsync(`row ${row}, a registry that keeps growing`, async () => {
    for (const name of ['ready', 'stop', 'done']) fs.rmSync(path.join(dir, name), { force: true });
    const sysfacts = require('sysfacts');
    // Wine's first use of the display in a process is slow while its
    // server is this busy: done before, so the rows time the survey.
    sysfacts.getScreenPixel();
    const child = spawn(grower, [dir], { stdio: 'ignore' });
    const exited = new Promise((resolve) => child.once('exit', resolve));
    try {
      if (!ok(await waitFor(path.join(dir, 'ready'), 60000), 'the grower added nothing within 60 s')) return;
      const answers = [];
      for (let round = 1; round <= 3; round += 1) answers.push(await timed(`getInstallSoft() ${round}`, () => sysfacts.getInstallSoft()));
      answers.push(await timed('raw(getInstallSoft)', () => sysfacts.raw('getInstallSoft').slice(1, -1)));
      answers.push(await timed('getInstallSoftAsync()', () => sysfacts.getInstallSoftAsync()));
      answers.push(await timed('allAsync().getInstallSoft', async () => (await sysfacts.allAsync()).getInstallSoft));
    } finally {
      fs.writeFileSync(path.join(dir, 'stop'), '');
      let timer;
      const late = new Promise((resolve) => {
        timer = setTimeout(() => resolve('still running after 120 s'), 120000);
      });
      same(await Promise.race([exited, late]), 0, "the grower's exit code");
      clearTimeout(timer);
    }
    // The registry grew while the calls ran (the library keeps the answer
    // of a third survey that never settled, so the answers may stop
    // growing).
    const added = Number(fs.readFileSync(path.join(dir, 'done'), 'utf8'));
    console.log(`the grower added ${added} watched programs`);
    ok(added > 80, `the grower added only ${added} watched programs: the registry hardly grew while Node asked`);
  });
  finish(`growth ${row}`);
}

main().catch((error) => {
  console.log(`FAIL: growth.js: row ${row}: ${error && error.stack}`);
  process.exitCode = 1;
});
