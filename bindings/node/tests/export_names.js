'use strict';
// The library's exports and architectures as CMake writes them from
// src/exports/exports.json and cmake/architectures.json (the build tree's
// manifest/manifest.json): the one list the checks hold the package
// against. bindings/node/tests/run copies manifest.json beside the checks
// it runs in a consumer folder.
const fs = require('fs');
const path = require('path');

function manifest(file = path.join(__dirname, 'manifest.json')) {
  return JSON.parse(fs.readFileSync(file, 'utf8'));
}

// The exports' names, in the order the answers are shown.
function exportNames(file) {
  return manifest(file).exports.map((e) => e.name);
}

module.exports = { manifest, exportNames };
