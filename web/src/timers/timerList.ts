// The countdown timers as pure functions from one list to the next (newest first). Each returns
// its argument itself when nothing changes. Ids and the current time are arguments, so the store
// makes the id and reads the clock.
import type { Timer } from "../data/focus";
import { MINUTE_MS } from "./clock";

/** The name a timer gets when none is given, with the minutes as a plain decimal ("1.5"). */
export function defaultTimerName(minutes: number): string {
  return "Temporizador de " + minutes + " min";
}

export interface NewTimer {
  id: string;
  minutes: number;
  name?: string | null;
  now: number;
}

/**
 * A running timer put at the front of the list. A length that is not a positive number leaves the
 * list as it is: such a timer could never show a sensible clock.
 */
export function addTimer(timers: Timer[], t: NewTimer): Timer[] {
  if (!Number.isFinite(t.minutes) || t.minutes <= 0) return timers;
  const total = t.minutes * MINUTE_MS;
  const name = t.name?.trim() || defaultTimerName(t.minutes);
  return [{ id: t.id, name, total, endAt: t.now + total, left: null, done: false }, ...timers];
}

/** Pauses a running timer or resumes a paused one; a done timer stays as it is. */
export function toggleTimer(timers: Timer[], id: string, now: number): Timer[] {
  const i = timers.findIndex((t) => t.id === id);
  if (i < 0 || timers[i].done) return timers;
  const t = timers[i];
  const next: Timer = t.left !== null ? { ...t, endAt: now + t.left, left: null } : { ...t, left: Math.max(0, t.endAt - now) };
  return timers.map((x, j) => (j === i ? next : x));
}

/** Drops the timer, done or not. */
export function removeTimer(timers: Timer[], id: string): Timer[] {
  return timers.some((t) => t.id === id) ? timers.filter((t) => t.id !== id) : (timers);
}
