'use strict';
// Checks that read as the claims they make: ok(condition, message) prints
// "FAIL: file:line: context: message" for a failed claim, where the context
// names the row a table is on (push before its checks, pop after).
const path = require('path');

const context = [];
let passed = 0;
let failed = 0;

function callerPlace() {
  const lines = String(new Error().stack).split('\n').slice(1);
  for (const line of lines) {
    const match = /([^\s(]+):(\d+):\d+\)?$/.exec(line.trim());
    if (match && !match[1].endsWith('harness.js')) return `${path.basename(match[1])}:${match[2]}`;
  }
  return '?';
}

function ok(condition, message) {
  if (condition) {
    passed += 1;
    return true;
  }
  failed += 1;
  const where = context.length ? `${context.join(', ')}: ` : '';
  console.log(`FAIL: ${callerPlace()}: ${where}${message}`);
  return false;
}

// ok() of a === b, with both shown.
function same(got, expected, what) {
  return ok(Object.is(got, expected), `${what}: got ${JSON.stringify(got)}, expected ${JSON.stringify(expected)}`);
}

// ok() of fn() throwing an error of that class whose message matches each pattern.
function throws(fn, errorClass, patterns, what) {
  try {
    const result = fn();
    return ok(false, `${what}: returned ${JSON.stringify(result)} instead of throwing ${errorClass.name}`);
  } catch (error) {
    if (!ok(error instanceof errorClass, `${what}: threw ${error && error.name} (${error && error.message}), not ${errorClass.name}`))
      return false;
    let all = true;
    for (const pattern of patterns)
      all = ok(pattern.test(error.message), `${what}: the message ${JSON.stringify(error.message)} does not match ${pattern}`) && all;
    return all;
  }
}

function within(name, body) {
  context.push(name);
  try {
    return body();
  } finally {
    context.pop();
  }
}

async function withinAsync(name, body) {
  context.push(name);
  try {
    return await body();
  } finally {
    context.pop();
  }
}

// A program that ends before its closing line (a promise nothing settles
// any more) has failed.
let finished = false;
process.on('exit', () => {
  if (finished) return;
  console.log(`FAIL: ${path.basename(process.argv[1] || '?')}: ended before its last check (${passed} passed, ${failed} failed)`);
  process.exitCode = 1;
});

// The closing line, and the exit code: 1 when anything failed.
function finish(title) {
  finished = true;
  console.log(`${title}: ${passed} passed, ${failed} failed`);
  process.exitCode = failed === 0 && passed > 0 ? 0 : 1;
}

module.exports = { ok, same, throws, within, withinAsync, finish };
