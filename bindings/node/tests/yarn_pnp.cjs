'use strict';
// A stand-in for the .pnp.cjs that Yarn's Plug'n'Play writes, for the
// layout it makes: no node_modules; each package in a folder of its own
// under .yarn/ (the addon's package unplugged, as its preferUnplugged
// asks), found only through require()'s resolver, which this patches.
// Loaded with node -r ./.pnp.cjs.
const Module = require('module');
const path = require('path');

const root = __dirname;
const loader = path.join(root, '.yarn', 'cache', 'sysfacts-npm', 'node_modules', 'sysfacts');
const resolve = Module._resolveFilename;
Module._resolveFilename = function resolveFilename(request, parent, ...rest) {
  const from = (parent && parent.filename) || '';
  if (request === 'sysfacts' || request.startsWith('sysfacts/'))
    return resolve.call(this, path.join(loader, request.slice('sysfacts'.length)), parent, ...rest);
  const addon = /^@sysfacts\/(win32-[a-z0-9]+)(\/|$)/.exec(request);
  if (addon && from.startsWith(loader)) {
    const unplugged = path.join(root, '.yarn', 'unplugged', `sysfacts-${addon[1]}-npm`, 'node_modules');
    return resolve.call(this, path.join(unplugged, request), parent, ...rest);
  }
  return resolve.call(this, request, parent, ...rest);
};
