// Habit nudges: a routine whose goal for today is not met yet is nudged every `nudge` hours from
// 9:00 to 21:00 on the local clock. Each slot opens at its hour and stays open two minutes (the
// 21:00 slot only one, since 21:01 is past the nudge hours). Pure: the current time is an argument.
import { dayKey } from "../data/dates";
import type { Item } from "../data/records";
import { habitCount, habitGoal, loggedOn } from "../data/routine";

export const NUDGE_FIRST_MIN = 9 * 60;
export const NUDGE_LAST_MIN = 21 * 60;

export type NudgeItem = Pick<Item, "id" | "title" | "log"> & Partial<Pick<Item, "goal" | "unit" | "counts" | "nudge">>;

/** Minutes since local midnight, seconds ignored. */
export function minuteOfDay(now: number): number {
  const d = new Date(now);
  return d.getHours() * 60 + d.getMinutes();
}

/**
 * The slot open at `minute` for nudges every `hours` hours: 0 for the one at 9:00, 1 for the next,
 * and so on; null outside the nudge hours, between slots, or for a routine without nudges.
 */
export function nudgeSlot(hours: number | undefined, minute: number): number | null {
  if (typeof hours !== "number" || !(hours > 0) || minute < NUDGE_FIRST_MIN || minute > NUDGE_LAST_MIN) return null;
  const interval = hours * 60;
  const since = minute - NUDGE_FIRST_MIN;
  return since % interval <= 1 ? Math.floor(since / interval) : null;
}

/** Fires once per routine, day and slot. */
export function nudgeKey(id: string, day: string, slot: number): string {
  return ["nudge", id, day, slot].join("|");
}

export interface DueNudge {
  key: string;
  day: string;
}

/** The nudge open for a routine at `now`, whether or not it already fired. */
export function dueNudge(item: NudgeItem, now: number): DueNudge | null {
  const day = dayKey(new Date(now));
  if (loggedOn(item, day)) return null;
  const slot = nudgeSlot(item.nudge, minuteOfDay(now));
  return slot === null ? null : { key: nudgeKey(item.id, day, slot), day };
}

export interface NudgeNotice {
  title: string;
  body: string;
  /** Both add one to the day's count. */
  action: { kind: "bump"; label: "Sumar 1" | "Hecho" };
}

export function nudgeNotice(item: NudgeItem, day: string): NudgeNotice {
  const goal = habitGoal(item);
  const title = "Hora de: " + item.title;
  if (goal === 1) return { title, body: "Todavía no lo marcaste hoy.", action: { kind: "bump", label: "Hecho" } };
  const unit = item.unit ? " " + item.unit : "";
  return { title, body: "Vas " + habitCount(item, day) + " de " + goal + unit + " hoy.", action: { kind: "bump", label: "Sumar 1" } };
}
