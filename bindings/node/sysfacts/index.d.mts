// The ES module face of sysfacts: the declarations of index.d.ts, as named
// exports and as the default export.
import * as sysfacts from './index.js';

export * from './index.js';
export default sysfacts;
