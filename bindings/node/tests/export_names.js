'use strict';
// The library's exports as its .def lists them: the one list the checks
// hold the package against. bindings/node/tests/run copies sysfacts.def
// beside the checks it runs in a consumer folder.
const fs = require('fs');
const path = require('path');

function exportNames(defFile = path.join(__dirname, 'sysfacts.def')) {
  return fs
    .readFileSync(defFile, 'utf8')
    .split(/\r?\n/)
    .map((line) => /^\s+(\w+)\s+@\d+/.exec(line))
    .filter(Boolean)
    .map((match) => match[1]);
}

module.exports = { exportNames };
