// The text of the date and time fields: how a stored day (YYYY-MM-DD) and time (HH:MM) read in
// es-AR whatever the machine's locale, how typed text is read back, and the month the calendar
// shows. Names come from tables, not from the engine's locale data, so WebKitGTK under any LANG
// writes the same words as the tests.
import { addDays, dayKey, MONTH_NAMES, pad2, parseDayKey, WEEKDAY_NAMES, weekdayIndex } from "../../data/dates";

/** Monday first, as the es-AR calendar starts its week. */
export const WEEKDAY_SHORT: readonly string[] = ["lu", "ma", "mi", "ju", "vi", "sá", "do"];

/** Typed text that is not a day or a time: the field keeps the stored value. */
export const UNREADABLE = Symbol("unreadable");

function isDayKey(key: string): boolean {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(key);
  return m !== null && dayKey(parseDayKey(key)) === key;
}

/** A stored day as it reads: "13/12/2026"; "" for no day (or a value that is not a day). */
export function dayText(key: string | null): string {
  if (!key || !isDayKey(key)) return "";
  const [y, m, d] = key.split("-");
  return `${d}/${m}/${y}`;
}

/** The shape a typed day is asked for in, when the field cannot read what was typed. */
export const DAY_EXAMPLE = "20/12/2026";

// Day, month and an optional year, split by "/", "-", "." or spaces (with spaces around a sign
// allowed): "20/12", "20-12-26", "20 . 12 . 2026".
const SPLIT_DAY = /^(\d{1,2})(?:\s*[/.-]\s*|\s+)(\d{1,2})(?:(?:\s*[/.-]\s*|\s+)(\d{2}|\d{4}))?$/;
// The same without separators, as a keypad types it: ddmm, ddmmyy, ddmmyyyy.
const RUN_DAY = /^(\d{2})(\d{2})(\d{2}|\d{4})?$/;

/**
 * Typed day text read back as es-AR writes a day: day first, then month, then an optional year
 * of two digits (20xx) or four. A day and month alone mean the next time that day comes: this
 * year's, or next year's when this year's is already past (today counts as this year). Blank text
 * is no day (null); anything else, or a day the calendar does not have (31/02), is unreadable.
 * `today` is the day key the year is judged from.
 */
export function readDayText(text: string, today: string = dayKey()): string | null | typeof UNREADABLE {
  const t = text.trim();
  if (t === "") return null;
  const m = SPLIT_DAY.exec(t) ?? RUN_DAY.exec(t);
  if (!m) return UNREADABLE;
  const [day, month] = [pad2(Number(m[1])), pad2(Number(m[2]))];
  const typedYear = m[3];
  if (typedYear !== undefined) {
    const key = `${typedYear.length === 2 ? "20" + typedYear : typedYear}-${month}-${day}`;
    return isDayKey(key) ? key : UNREADABLE;
  }
  // The next time that day comes: within four years even for 29/02 (eight across a century's end).
  for (let year = Number(today.slice(0, 4)), last = year + 8; year <= last; year++) {
    const key = `${year}-${month}-${day}`;
    if (isDayKey(key) && key >= today) return key;
  }
  return UNREADABLE;
}

/** Whether typed day text names its year in full, so no later keystroke can still change what it reads. */
export function namesFullYear(text: string): boolean {
  const t = text.trim();
  return /^\d{8}$/.test(t) || (/\d{4}$/.test(t) && !/^\d+$/.test(t));
}

/** Typed time text read back: "9:05", "09:05" or "0905" as "09:05"; blank is no time (""). */
export function readTimeText(text: string): string | typeof UNREADABLE {
  const t = text.trim();
  if (t === "") return "";
  const m = /^(\d{1,2}):?(\d{2})$/.exec(t);
  if (!m) return UNREADABLE;
  const [h, min] = [Number(m[1]), Number(m[2])];
  return h < 24 && min < 60 ? `${pad2(h)}:${pad2(min)}` : UNREADABLE;
}

/** A stored time as it reads; "" for none or a value that is not a time. */
export function timeText(value: string): string {
  const read = readTimeText(value);
  return read === UNREADABLE ? "" : read;
}

/** The calendar's title for a month (`month` 0…11): "diciembre de 2026". */
export function monthTitle(year: number, month: number): string {
  return `${MONTH_NAMES[month]} de ${year}`;
}

/** A day as a screen reader names it: "domingo 13 de diciembre de 2026". */
export function dayName(key: string): string {
  const date = parseDayKey(key);
  const weekday = WEEKDAY_NAMES[weekdayIndex(date)];
  return `${weekday} ${date.getDate()} de ${MONTH_NAMES[date.getMonth()]} de ${date.getFullYear()}`;
}

/** The weeks the calendar shows for a month: Monday to Sunday rows covering all its days. */
export function monthWeeks(year: number, month: number): string[][] {
  const first = dayKey(new Date(year, month, 1, 12));
  const lead = weekdayIndex(parseDayKey(first));
  let day = addDays(first, -lead);
  const weeks: string[][] = [];
  do {
    const week: string[] = [];
    for (let i = 0; i < 7; i++, day = addDays(day, 1)) week.push(day);
    weeks.push(week);
  } while (parseDayKey(day).getMonth() === month);
  return weeks;
}

/** The same day of the month `n` months away, or that month's last day when it is shorter. */
export function addMonths(key: string, n: number): string {
  const date = parseDayKey(key);
  const target = new Date(date.getFullYear(), date.getMonth() + n, 1, 12);
  const last = new Date(target.getFullYear(), target.getMonth() + 1, 0, 12).getDate();
  target.setDate(Math.min(date.getDate(), last));
  return dayKey(target);
}

/** The Monday (`end` false) or Sunday (`end` true) of the day's week. */
export function weekEdge(key: string, end: boolean): string {
  const offset = weekdayIndex(parseDayKey(key));
  return addDays(key, end ? 6 - offset : -offset);
}
