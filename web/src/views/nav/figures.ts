// The live figures the navigation shows: the running clock's badge and the day's progress.
import { TASKY, type ListType } from "../../data/constants";
import { dayKey, daysFromToday, timeToMinutes } from "../../data/dates";
import type { FocusState, Timer } from "../../data/focus";
import type { AppData, Item } from "../../data/records";
import { activeItems } from "../../store";

type Clocked = Pick<FocusState, "endAt" | "left"> | Pick<Timer, "endAt" | "left">;

/** Time left on a focus block or a timer; a paused one keeps what it had left. */
export function remainingMs(state: Clocked, now: number = Date.now()): number {
  return state.left !== null ? state.left : Math.max(0, state.endAt - now);
}

/** Started and not paused. */
export function isRunning(state: Clocked): boolean {
  return state.left === null && state.endAt > 0;
}

/** A clock text that counts up to the next whole second: "25:00", "1:01:00", "00:00". */
export function formatClock(ms: number): string {
  const s = Math.max(0, Math.ceil(ms / 1000));
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  const sec = String(s % 60).padStart(2, "0");
  return h > 0 ? `${h}:${String(m).padStart(2, "0")}:${sec}` : `${String(m).padStart(2, "0")}:${sec}`;
}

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

/** Today's figures over the active items: due tasks, today's progress and the next meeting. */
export function todayStats(data: AppData, now: Date = new Date()): TodayStats {
  const today = dayKey(now);
  const nowMin = now.getHours() * 60 + now.getMinutes();
  const tasky = new Set<string>(TASKY as readonly ListType[]);
  let due = 0;
  let total = 0;
  let done = 0;
  let next: Item | null = null;
  for (const it of activeItems(data)) {
    const type = data.lists[it.listId]?.type;
    if (tasky.has(type) && !it.done && it.due) {
      const d = daysFromToday(it.due);
      if (d !== null && d <= 0) due++;
    }
    if (it.due !== today) continue;
    total++;
    if (it.done) done++;
    if (type === "reuniones" && it.time && !it.done) {
      const m = timeToMinutes(it.time);
      if (m >= nowMin - 30 && (!next || m < timeToMinutes(next.time))) next = it;
    }
  }
  return { due, total, done, next };
}
