'use strict';
// Turns an unpacked addon package into the same package of another
// release, as npm would have installed it: package.json's version and the
// version the addon itself reports (its one copy of the text, same length).
//   node other_release.js PACKAGE-DIR VERSION OTHER-VERSION
const fs = require('fs');
const path = require('path');
const [dir, version, other] = process.argv.slice(2);
if (other.length !== version.length) throw new Error(`${other} is not as long as ${version}`);
const manifestFile = path.join(dir, 'package.json');
const manifest = JSON.parse(fs.readFileSync(manifestFile, 'utf8'));
manifest.version = other;
fs.writeFileSync(manifestFile, JSON.stringify(manifest, null, 2));
const addonFile = path.join(dir, 'sysfacts.node');
const image = fs.readFileSync(addonFile);
const text = Buffer.from(`${version}\0`, 'latin1');
const at = image.indexOf(text);
if (at < 0 || image.indexOf(text, at + 1) >= 0) throw new Error(`${addonFile} holds "${version}" ${at < 0 ? 'nowhere' : 'more than once'}`);
Buffer.from(other, 'latin1').copy(image, at);
fs.writeFileSync(addonFile, image);
