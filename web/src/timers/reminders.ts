// Reminders of items that have a due day and a time. A reminder's moment is the item's due day and
// time on the local clock, minus the lead in real minutes; it is open from that moment for five
// whole minutes (seconds ignored), so an item due at 00:30 with "1 hora antes" is reminded at 23:30
// the day before. Pure: the current time is an argument.
import type { ListType } from "../data/constants";
import { dayKey, dayLabel, parseDayKey, timeToMinutes } from "../data/dates";
import type { Item } from "../data/records";
import { loggedOn } from "../data/routine";
import { MINUTE_MS } from "./clock";

/** Minutes before the item's time, by the stored `remind` value; any other value never reminds. */
export const REMINDER_LEADS: Readonly<Record<string, number>> = {
  "A la hora": 0,
  "10 min antes": 10,
  "1 hora antes": 60,
  "1 día antes": 1440,
};

/** The lead of every meeting while meeting reminders are on, whatever its own `remind`. */
export const MEETING_LEAD = 10;

/** A reminder stays open this many minutes after its moment (both ends included). */
export const REMINDER_WINDOW_MIN = 5;

export interface ReminderFlags {
  /** Reminders and nudges. */
  rem: boolean;
  /** Meeting reminders, 10 minutes before. */
  meet: boolean;
}

export type ReminderItem = Pick<Item, "id" | "title" | "done" | "due" | "time" | "remind" | "link">;

/** Minutes before the item's time at which to remind it, or null for no reminder. */
export function reminderLead(item: Pick<Item, "remind">, listType: ListType | undefined, flags: ReminderFlags): number | null {
  if (listType === "reuniones" && flags.meet) return MEETING_LEAD;
  if (!flags.rem || !Object.prototype.hasOwnProperty.call(REMINDER_LEADS, item.remind)) return null;
  return REMINDER_LEADS[item.remind];
}

/** Fires once per item, due day, time and lead: a changed day, time or lead reminds anew. */
export function reminderKey(item: Pick<Item, "id" | "due" | "time">, lead: number): string {
  return [item.id, item.due, item.time, lead].join("|");
}

/** The moment to remind at, in ms since the epoch, or null when the day or time is unreadable. */
export function reminderMoment(due: string, time: string, lead: number): number | null {
  const at = parseDayKey(due);
  at.setHours(0, timeToMinutes(time), 0, 0);
  const t = at.getTime();
  return Number.isNaN(t) ? null : t - lead * MINUTE_MS;
}

/** Whether `now`, taken to the whole minute, is within the window that opens at `moment`. */
export function reminderWindowOpen(moment: number, now: number): boolean {
  const minute = new Date(now);
  minute.setSeconds(0, 0);
  const m = minute.getTime();
  return moment <= m && m <= moment + REMINDER_WINDOW_MIN * MINUTE_MS;
}

export interface DueReminder {
  key: string;
  lead: number;
}

/** The reminder that is open for the item at `now`, whether or not it already fired. */
export function dueReminder(item: ReminderItem, listType: ListType | undefined, flags: ReminderFlags, now: number): DueReminder | null {
  if (item.done || !item.due || !item.time) return null;
  const lead = reminderLead(item, listType, flags);
  if (lead === null) return null;
  const moment = reminderMoment(item.due, item.time, lead);
  if (moment === null || !reminderWindowOpen(moment, now)) return null;
  return { key: reminderKey(item, lead), lead };
}

export type ReminderAction = { kind: "join"; label: "Unirme"; url: string } | { kind: "done"; label: "Hecho" };

export interface ReminderNotice {
  title: string;
  body: string;
  action: ReminderAction;
}

/** A meeting link as the browser gets it: https unless it names its scheme. */
export function meetingUrl(link: string): string {
  return /^https?:/i.test(link) ? link : "https://" + link;
}

/**
 * The notice of an open reminder. Its body names the due day as seen from `now` ("Hoy",
 * "Mañana", or the date when a daylight-saving night puts 24 hours before a day two days back).
 */
export function reminderNotice(item: ReminderItem, listType: ListType | undefined, lead: number, now: number): ReminderNotice {
  const meeting = listType === "reuniones";
  const title = meeting && lead === MEETING_LEAD ? item.title + " en 10 minutos" : "Recordatorio: " + item.title;
  const body = dayLabel(item.due, new Date(now)) + " a las " + item.time;
  const link = item.link?.trim() ?? "";
  const action: ReminderAction = meeting && link ? { kind: "join", label: "Unirme", url: meetingUrl(link) } : { kind: "done", label: "Hecho" };
  return { title, body, action };
}

/**
 * Whether a reminder's "Hecho" still has something to do: the item exists and is open. An item
 * marked done meanwhile (a routine: logged today) is left alone rather than reopened.
 */
export function needsDone(item: Pick<Item, "done" | "log"> | undefined, listType: ListType | undefined, now: number): boolean {
  if (!item) return false;
  return listType === "rutinas" ? !loggedOn(item, dayKey(new Date(now))) : !item.done;
}
