// An ES module TypeScript consumer, compiled with tsc --strict.
import sysfacts, { all, allAsync, osCountry, raw, type Facts } from 'sysfacts';

const country: string | null = osCountry();
const facts: Facts | null = all();
const pixels: string | null = sysfacts.getScreenPixel();
const text: string | null = raw('osLanguage');
// @ts-expect-error: raw() takes the seven names only
sysfacts.raw('nothing');

const later: Facts | null = await allAsync();
const survey: string | null = await sysfacts.getInstallSoftAsync();

export { country, facts, pixels, text, later, survey };
