// Facts about the Windows machine. Each function returns the library's text
// exactly as it gives it (nothing trimmed or parsed), or null when the
// program does not run on Windows. On Windows without the addon's package
// for process.arch, every call throws (and every Promise rejects with) an
// Error naming that package.

/** Product name and version, e.g. "Microsoft Windows 10 (10.0.19045)". Kept after the first call. */
export function osDetail(): string | null;
/** System default UI language id in decimal, e.g. "1033". Kept after the first call. */
export function osLanguage(): string | null;
/** English name of the user's country, e.g. "United States". Kept after the first call. */
export function osCountry(): string | null;
/**
 * Standard offset and standard name of the time zone, also during daylight
 * saving time, e.g. "GMT-05:00(Eastern Standard Time)". Kept after the first call.
 */
export function osTimezone(): string | null;
/**
 * Installed watched programs, lowered, each followed by ", ", e.g.
 * "syncios, itunes 12.10, " ("" when none). Kept after the first call.
 */
export function getInstallSoft(): string | null;
/** Primary screen's width*height in pixels, e.g. "1920*1080". Read on every call. */
export function getScreenPixel(): string | null;
/** Primary screen's diagonal in inches with one decimal, e.g. "15.5". Read on every call. */
export function getScreenInch(): string | null;

/** The seven answers, keyed by the functions' names. */
export interface Facts {
  osDetail: string;
  osLanguage: string;
  osCountry: string;
  osTimezone: string;
  getInstallSoft: string;
  getScreenPixel: string;
  getScreenInch: string;
}
/** The names raw() takes: the library's exports. */
export type ExportName = keyof Facts;

/** All seven answers, or null off Windows. */
export function all(): Facts | null;
/**
 * The export's whole text with its enclosing quotes, e.g. "\"1033\"", or
 * null off Windows. Throws a TypeError for any other name.
 */
export function raw(name: ExportName): string | null;
/**
 * getInstallSoft() as a Promise, worked out on Node's thread pool, so the
 * first survey (which reads the registry) does not hold up the JavaScript
 * thread, e.g. Electron's main process. Resolves to null off Windows.
 */
export function getInstallSoftAsync(): Promise<string | null>;
/** all() as a Promise, the answers worked out on Node's thread pool; null off Windows. */
export function allAsync(): Promise<Facts | null>;
