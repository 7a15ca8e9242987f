'use strict';
// A registry fixture that brings a survey whose report is BASE units long
// (between the quotes) to a quoted answer of exactly UNITS units: watched
// programs under HKLM's uninstall key, named KEY-PREFIX-<n>, each
// "iTunes Edge …" padded so that the lengths add up.
//   node edge_fixture.js BASE UNITS KEY-PREFIX > FILE.reg
const [base, units, prefix] = process.argv.slice(2);
let rest = Number(units) - 2 - Number(base);
const entries = [];
// Each entry adds its lowered name and ", "; names stay well below the
// 255 characters a display name may have.
while (rest > 0) {
  const size = rest > 222 ? Math.min(200, rest - 22) : rest - 2;
  if (size < 16) throw new Error(`cannot make ${units} units from a report of ${base}: ${rest} units left`);
  const head = `iTunes Edge ${units}-${entries.length} `;
  entries.push(head + 'x'.repeat(size - head.length));
  rest -= size + 2;
}
const lines = ['Windows Registry Editor Version 5.00', ''];
entries.forEach((name, index) => {
  lines.push(`[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\${prefix}-${index}]`);
  lines.push(`"DisplayName"="${name}"`, '');
});
process.stdout.write(lines.join('\r\n'));
console.error(entries.length);
