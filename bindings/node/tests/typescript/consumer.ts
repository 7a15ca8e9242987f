// A CommonJS TypeScript consumer, compiled with tsc --strict: the types say
// what the package does.
import * as sysfacts from 'sysfacts';
import { all, allAsync, getInstallSoftAsync, getScreenInch, osDetail, raw, type ExportName, type Facts } from 'sysfacts';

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
const later: Promise<string | null> = getInstallSoftAsync();
// @ts-expect-error: the Promise's answer is null off Windows
const laterNotNull: Promise<string> = getInstallSoftAsync();
async function zoneLater(): Promise<string | undefined> {
  const everything: Facts | null = await allAsync();
  return everything?.osTimezone;
}

export { detail, notNull, zone, quoted, missing, language, later, laterNotNull, zoneLater };
