// Calendar days, relative times and week arithmetic on the machine's local calendar. The es-AR
// labels come from the tables below rather than from the engine's locale data, so Node, Chromium
// and WebKitGTK write the same text. "Now" is read from the clock at each call.

export const WEEK_LETTERS: readonly string[] = ["L", "M", "M", "J", "V", "S", "D"];
export const WEEKDAY_NAMES: readonly string[] = ["lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo"];

// Abbreviations of the es-AR locale, without full stops; weekdays from Sunday as Date counts them.
const WEEKDAY_ABBR = ["dom", "lun", "mar", "mié", "jue", "vie", "sáb"];
const MONTH_ABBR = ["ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sept", "oct", "nov", "dic"];
export const MONTH_NAMES: readonly string[] = [
  "enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre", "octubre", "noviembre", "diciembre",
];

const DAY_MS = 86_400_000;

export function pad2(n: number): string {
  return n < 10 ? "0" + n : String(n);
}

// Years below 100 would be read as 19xx by the Date constructor.
function localDate(y: number, m: number, d: number, hours: number): Date {
  const date = new Date(2000, 0, 1, hours, 0, 0, 0);
  date.setFullYear(y, m - 1, d);
  return date;
}

function splitKey(key: string): [number, number, number] {
  const [y, m, d] = key.split("-").map(Number);
  return [y, m, d];
}

/** The local calendar day of `date` as year-month-day. */
export function dayKey(date: Date = new Date()): string {
  return date.getFullYear() + "-" + pad2(date.getMonth() + 1) + "-" + pad2(date.getDate());
}

/** Local midnight of the day (the first moment of that day where midnight does not exist). */
export function parseDayKey(key: string): Date {
  const [y, m, d] = splitKey(key);
  return localDate(y, m, d, 0);
}

export function addDays(key: string, n: number): string {
  const [y, m, d] = splitKey(key);
  // Noon keeps clear of daylight-saving gaps, which fall around midnight in some zones.
  return dayKey(localDate(y, m, d + n, 12));
}

/**
 * Whole days from today to the day (negative in the past); 23- and 25-hour days count as one.
 * "Today" is the day of `now`.
 */
export function daysFromToday(key?: string | null, now: Date = new Date()): number | null {
  if (!key) return null;
  const today = parseDayKey(dayKey(now));
  return Math.round((parseDayKey(key).getTime() - today.getTime()) / DAY_MS);
}

export function dayLabel(key?: string | null, now: Date = new Date()): string {
  const d = daysFromToday(key, now);
  if (d === null || Number.isNaN(d)) return "";
  if (d === 0) return "Hoy";
  if (d === 1) return "Mañana";
  if (d === -1) return "Ayer";
  const date = parseDayKey(key as string);
  return WEEKDAY_ABBR[date.getDay()] + ", " + date.getDate() + " " + MONTH_ABBR[date.getMonth()];
}

/** Elapsed time as "hace …"; each unit is rounded from the previous one, halves upwards. */
export function relativeTime(t: number): string {
  const s = Math.max(1, Math.round((Date.now() - t) / 1000));
  if (s < 60) return "hace " + s + " s";
  const m = Math.round(s / 60);
  if (m < 60) return "hace " + m + " min";
  const h = Math.round(m / 60);
  if (h < 24) return "hace " + h + " h";
  const days = Math.round(h / 24);
  return days === 1 ? "ayer" : "hace " + days + " días";
}

/** 0 for Monday up to 6 for Sunday. */
export function weekdayIndex(date: Date = new Date()): number {
  return (date.getDay() + 6) % 7;
}

/** The seven day keys of the current week, Monday first. */
export function weekDays(): string[] {
  const now = new Date();
  const monday = addDays(dayKey(now), -weekdayIndex(now));
  return Array.from({ length: 7 }, (_, i) => addDays(monday, i));
}

/** Consecutive logged days ending today, or ending yesterday when today is not logged yet. */
export function streak(log: readonly string[]): number {
  const logged = new Set(log);
  let d = dayKey();
  if (!logged.has(d)) d = addDays(d, -1);
  let n = 0;
  while (logged.has(d)) {
    n++;
    d = addDays(d, -1);
  }
  return n;
}

export function timeToMinutes(text?: string | null): number {
  if (!text) return 0;
  const [h, m] = text.split(":");
  return Number(h) * 60 + (m === undefined ? 0 : Number(m));
}
