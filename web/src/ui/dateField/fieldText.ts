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

/**
 * Typed day text read back: day/month/year ("1/3/2026", "01-03-2026", "1.3.2026") as its day
 * key; blank text is no day (null); anything else, or a day the calendar does not have
 * (31/02), is unreadable.
 */
export function readDayText(text: string): string | null | typeof UNREADABLE {
  const t = text.trim();
  if (t === "") return null;
  const m = /^(\d{1,2})[/.-](\d{1,2})[/.-](\d{4})$/.exec(t);
  if (!m) return UNREADABLE;
  const key = `${m[3]}-${pad2(Number(m[2]))}-${pad2(Number(m[1]))}`;
  return isDayKey(key) ? key : UNREADABLE;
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
