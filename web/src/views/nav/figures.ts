// The live figures the navigation shows: the running clock's badge and the day's progress.
import { dayKey, timeToMinutes } from "../../data/dates";
import type { FocusState, Timer } from "../../data/focus";
import type { Item, List } from "../../data/records";
import type { DataIndex } from "../../store";
import { formatClock, isRunning, remainingMs } from "../../timers/clock";

export interface TimerBadge {
  text: string;
  brk: boolean;
  label: string;
}

/** Whether anything ticks: a running focus block or break, or a running countdown. */
export function somethingRuns(focus: FocusState, timers: readonly Timer[]): boolean {
  return (focus.phase !== "idle" && isRunning(focus)) || timers.some((t) => !t.done && isRunning(t));
}

/** The badge of the clock that matters most: the focus timer, else the countdown nearest its end. */
export function timerBadge(focus: FocusState, timers: readonly Timer[], now: number): TimerBadge | null {
  if (focus.phase !== "idle") {
    const brk = focus.phase === "break";
    return { text: formatClock(remainingMs(focus, now)), brk, label: brk ? "Descanso" : "Enfoque" };
  }
  let best: Timer | null = null;
  let bestLeft = Infinity;
  for (const t of timers) {
    if (t.done) continue;
    const left = remainingMs(t, now);
    if (left < bestLeft) {
      best = t;
      bestLeft = left;
    }
  }
  return best ? { text: formatClock(bestLeft), brk: false, label: best.name } : null;
}

export interface TodayStats {
  due: number;
  total: number;
  done: number;
  next: Item | null;
}

/**
 * Today's figures from the index's due days: open tasks due today or earlier, today's progress,
 * and the next meeting (due today, not done, at most 30 minutes past).
 */
export function todayStats(days: DataIndex["days"], lists: Record<string, List>, now: Date = new Date()): TodayStats {
  const today = dayKey(now);
  const nowMin = now.getHours() * 60 + now.getMinutes();
  let due = 0;
  for (const d of Object.keys(days)) if (d <= today) due += days[d].openTasks;
  const day = Object.prototype.hasOwnProperty.call(days, today) ? days[today] : undefined;
  let next: Item | null = null;
  for (const it of day?.items ?? []) {
    if (it.done || !it.time || lists[it.listId]?.type !== "reuniones") continue;
    const m = timeToMinutes(it.time);
    if (m >= nowMin - 30 && (!next || m < timeToMinutes(next.time))) next = it;
  }
  return { due, total: day?.total ?? 0, done: day?.done ?? 0, next };
}
