// A fixed wall clock for a test file's every test: Thursday 5 March 2026, 10:00 local time unless
// another moment is given. Timers are faked with it, so a test moves time itself.
import { afterEach, beforeEach, vi } from "vitest";

export const THURSDAY = new Date(2026, 2, 5, 10, 0);
/** THURSDAY's day key. */
export const TODAY = "2026-03-05";

export function fixClock(at: Date = THURSDAY): void {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(at);
  });
  afterEach(() => vi.useRealTimers());
}
