// The mascot's current mood, from the first rule that holds.
import { TASKY } from "../data/constants";
import { daysFromToday } from "../data/dates";
import { activeItems } from "./selectors";
import type { AppStore, Mood } from "./types";

const TIRED_AT = 5;
const WAKE_HOUR = 6;

export function moodOf(s: Pick<AppStore, "moodFlash" | "timers" | "focus" | "data">, now: number): Mood {
  if (s.moodFlash && s.moodFlash.until > now) return s.moodFlash.mood;
  if (s.timers.some((t) => t.done)) return "aviso";
  if (s.focus.phase === "focus") return s.focus.left === null ? "concentrado" : "contento";
  if (s.focus.phase === "break") return "feliz";
  if (new Date(now).getHours() < WAKE_HOUR) return "duerme";
  const lists = s.data.lists;
  let overdue = 0;
  for (const item of activeItems(s.data)) {
    if (item.done || !TASKY.includes(lists[item.listId].type)) continue;
    const d = daysFromToday(item.due);
    if (d !== null && d < 0 && ++overdue >= TIRED_AT) return "cansado";
  }
  return "contento";
}
