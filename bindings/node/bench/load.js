'use strict';
// One fresh process's load, in nanoseconds:
//   node load.js sysfacts|empty          require('sysfacts') or require('./empty.node')
//   node load.js empty-package            require() of a package of sysfacts' shape
//       (an exports map, a loader opening the empty addon beside it)
//   node load.js dlopen-sysfacts|dlopen-empty
//       process.dlopen of the addon alone, or of the empty addon: what the
//       loading costs without Node's module lookup
const path = require('path');
const what = process.argv[2];
const addons = {
  'dlopen-sysfacts': path.join(__dirname, 'node_modules', '@sysfacts', `win32-${process.arch}`, 'sysfacts.node'),
  'dlopen-empty': path.join(__dirname, 'empty.node'),
};
const module_ = { exports: {} };
const start = process.hrtime.bigint();
const loaded =
  what === 'sysfacts'
    ? require('sysfacts')
    : what === 'empty'
      ? require('./empty.node')
      : what === 'empty-package'
        ? require('empty-package')
        : (process.dlopen(module_, addons[what]), module_.exports);
const end = process.hrtime.bigint();
if (typeof (loaded.osDetail || loaded.constant) !== 'function') process.exit(2);
console.log(String(end - start));
