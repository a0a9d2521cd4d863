// The mascot's current mood, from the first rule that holds.
import { TASKY } from "../data/constants";
import { dayKey, daysFromToday } from "../data/dates";
import type { AppData } from "../data/records";
import { activeItems } from "./selectors";
import type { AppStore, Mood } from "./types";

const TIRED_AT = 5;
const WAKE_HOUR = 6;

// The mood is read on every store change; the overdue count only changes with the document or
// the day, so it is kept per document and day.
const overdueCache = new WeakMap<AppData, { day: string; count: number }>();

function overdueTasks(data: AppData): number {
  const day = dayKey();
  const hit = overdueCache.get(data);
  if (hit && hit.day === day) return hit.count;
  let count = 0;
  for (const item of activeItems(data)) {
    if (item.done || !TASKY.includes(data.lists[item.listId].type)) continue;
    const d = daysFromToday(item.due);
    if (d !== null && d < 0) count++;
  }
  overdueCache.set(data, { day, count });
  return count;
}

export function moodOf(s: Pick<AppStore, "moodFlash" | "timers" | "focus" | "data">, now: number): Mood {
  if (s.moodFlash && s.moodFlash.until > now) return s.moodFlash.mood;
  if (s.timers.some((t) => t.done)) return "aviso";
  if (s.focus.phase === "focus") return s.focus.left === null ? "concentrado" : "contento";
  if (s.focus.phase === "break") return "feliz";
  if (new Date(now).getHours() < WAKE_HOUR) return "duerme";
  return overdueTasks(s.data) >= TIRED_AT ? "cansado" : "contento";
}
