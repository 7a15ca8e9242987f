// The ES module face of sysfacts: the same functions, the same one addon
// (a program that both imports and requires the package shares it).
import sysfacts from './index.js';

// The exports' names are written in from src/exports/exports.json when the
// package is built.
export const {
  all,
  raw,
  getInstallSoftAsync,
  allAsync,
} = sysfacts;
export default sysfacts;
