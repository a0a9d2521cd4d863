// The arithmetic of routines: daily goal, the count of a day, and the patch that records a count.
// Readers never assume the routine fields exist, since a list's type can change after its items
// were made.
import type { StatusKey } from "./constants";
import { dayKey } from "./dates";
import type { Item } from "./records";

type Routine = Pick<Item, "log"> & Partial<Pick<Item, "goal" | "counts">>;

export interface HabitPatch {
  counts: Record<string, number>;
  log: string[];
  done?: boolean;
  status?: StatusKey;
}

/** The daily goal as a whole number of at least 1 (a missing goal counts as 1). */
export function habitGoal(item: Routine): number {
  const g = typeof item.goal === "number" && !Number.isNaN(item.goal) ? Math.round(item.goal) : 1;
  return Math.max(1, g);
}

function logOf(item: Routine): readonly string[] {
  return Array.isArray(item.log) ? item.log : [];
}

function countOf(item: Routine, day: string): number | undefined {
  const counts = item.counts;
  if (counts && Object.prototype.hasOwnProperty.call(counts, day)) return counts[day];
  return undefined;
}

export function loggedOn(item: Routine, day: string = dayKey()): boolean {
  return logOf(item).includes(day);
}

/** The day's count; a day that is logged without a count counts as complete. */
export function habitCount(item: Routine, day: string = dayKey()): number {
  const c = countOf(item, day);
  if (c !== undefined) return c;
  return loggedOn(item, day) ? habitGoal(item) : 0;
}

/** The patch that sets one day's count; `done` and `status` only when the day is today. */
export function setHabitCount(item: Routine, value: number, day: string = dayKey()): HabitPatch {
  const g = habitGoal(item);
  const v = Math.min(g, Math.max(0, value));
  const counts: Record<string, number> = { ...(item.counts ?? {}) };
  if (v !== 0) counts[day] = v;
  else delete counts[day];
  const complete = v >= g;
  const log = logOf(item);
  const nextLog = complete ? (log.includes(day) ? [...log] : [...log, day]) : log.filter((d) => d !== day);
  const patch: HabitPatch = { counts, log: nextLog };
  if (day === dayKey()) {
    patch.done = complete;
    patch.status = complete ? "done" : "todo";
  }
  return patch;
}

/** What one press of the habit "+" button adds. */
export function habitStep(item: Routine): number {
  return habitGoal(item) >= 20 ? 5 : 1;
}
