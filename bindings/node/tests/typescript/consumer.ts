// A CommonJS TypeScript consumer, compiled with tsc --strict: the types say
// what the package does.
import * as sysfacts from 'sysfacts';
import { all, getScreenInch, osDetail, raw, type ExportName, type Facts } from 'sysfacts';

const detail: string | null = osDetail();
// @ts-expect-error: an answer is null off Windows
const notNull: string = getScreenInch();
const facts: Facts | null = all();
const zone: string | undefined = facts?.osTimezone;
const name: ExportName = 'getInstallSoft';
const quoted: string | null = raw(name);
// @ts-expect-error: raw() takes the seven names only
raw('osVersion');
// @ts-expect-error: Facts has the seven keys only
const missing = facts?.osVersion;
const language: string | null = sysfacts.osLanguage();

export { detail, notNull, zone, quoted, missing, language };
