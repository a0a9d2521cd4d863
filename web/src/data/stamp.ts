// Record stamps (`updatedAt`). Merges keep the greater stamp, so a plain wall-clock stamp from a
// machine whose clock is behind would lose to the version it was made on top of: a change
// therefore always stamps later than the version it replaces. The random part makes equal stamps
// from two machines editing the same version rare; the version order (versions.ts) settles the
// ones that still happen.
import { randomInt } from "./ids";

/**
 * The stamp as versions compare it: a finite whole number within the safe integer range, else 0.
 * A stamp outside that range (a remote 1e400 reads as Infinity and is written back as null)
 * would otherwise make a version that no later edit can beat.
 */
export function stampOf(value: unknown): number {
  return typeof value === "number" && Number.isSafeInteger(value) ? value : 0;
}

/** The stamp of a change made at `now` to a version stamped `previous`. */
export function nextStamp(previous: unknown, now: number): number {
  const prev = stampOf(previous);
  if (now > prev) return now;
  return prev + 1 + randomInt(999);
}
