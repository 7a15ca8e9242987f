// The ES module face of sysfacts: the same functions, the same one addon
// (a program that both imports and requires the package shares it).
import sysfacts from './index.js';

export const {
  osDetail,
  osLanguage,
  osCountry,
  osTimezone,
  getInstallSoft,
  getScreenPixel,
  getScreenInch,
  all,
  raw,
  getInstallSoftAsync,
  allAsync,
} = sysfacts;
export default sysfacts;
