// Reading the focus timer and the countdown timers: time left, whether one runs, the length of the
// current focus phase, and the clock text. Pure: the current time is an argument.
import type { FocusState, Timer } from "../data/focus";

export const MINUTE_MS = 60_000;

/** What every clock has: an absolute end while it runs, the time left while it is paused. */
export type Clocked = Pick<FocusState, "endAt" | "left"> | Pick<Timer, "endAt" | "left">;

/** Time left; a paused clock keeps what it had left, a running one never goes below 0. */
export function remainingMs(state: Clocked, now: number = Date.now()): number {
  return state.left !== null ? state.left : Math.max(0, state.endAt - now);
}

/** Started and not paused. */
export function isRunning(state: Clocked): boolean {
  return state.left === null && state.endAt > 0;
}

/** Length of the current focus phase: the short or long break, or a block. */
export function phaseLength(focus: FocusState): number {
  if (focus.phase === "break") return (focus.block >= 4 ? focus.longBrk : focus.brk) * MINUTE_MS;
  return focus.len * MINUTE_MS;
}

function pad2(n: number): string {
  return String(n).padStart(2, "0");
}

/**
 * "25:00", "1:01:00", "00:00". The clock counts up to the next whole second, so 999 ms show as
 * one second and zero shows only at the end.
 */
export function formatClock(ms: number): string {
  const s = Math.max(0, Math.ceil(ms / 1000)) || 0;
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  const sec = pad2(s % 60);
  return h > 0 ? `${h}:${pad2(m)}:${sec}` : `${pad2(m)}:${sec}`;
}
