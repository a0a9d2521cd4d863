// The mascot's current mood, from the first rule that holds.
import { dayKey } from "../data/dates";
import { overdueTaskCount } from "./selectors";
import type { AppStore, Mood } from "./types";

const TIRED_AT = 5;
const WAKE_HOUR = 6;

export function moodOf(s: Pick<AppStore, "moodFlash" | "timers" | "focus" | "index">, now: number): Mood {
  if (s.moodFlash && s.moodFlash.until > now) return s.moodFlash.mood;
  if (s.timers.some((t) => t.done)) return "aviso";
  if (s.focus.phase === "focus") return s.focus.left === null ? "concentrado" : "contento";
  if (s.focus.phase === "break") return "feliz";
  const date = new Date(now);
  if (date.getHours() < WAKE_HOUR) return "duerme";
  return overdueTaskCount(s.index, dayKey(date)) >= TIRED_AT ? "cansado" : "contento";
}
