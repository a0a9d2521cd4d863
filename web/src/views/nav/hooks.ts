// Hooks over the figures. The timer badge re-renders only the component that calls it, once a
// second while a clock runs, so callers are small components of their own (the browser's island;
// the panel's badges draw the tick without a render, `TimerBadgeSlot`). The
// day's figures are memoised on the index's due days, so no clock and no unrelated edit
// recomputes them.
import { useMemo } from "react";
import { useStore } from "../../store";
import type { AppStore } from "../../store";
import { useSecondTick } from "../focus/useSecondTick";
import { somethingRuns, timerBadge, todayStats } from "./figures";
import type { TimerBadge, TodayStats } from "./figures";

// Selectors that keep their identity across renders: a new one on each tick would make React
// schedule a passive effect every second just to note it.
export const selectFocus = (s: AppStore) => s.focus;
export const selectTimers = (s: AppStore) => s.timers;

export function useTimerBadge(): TimerBadge | null {
  const focus = useStore(selectFocus);
  const timers = useStore(selectTimers);
  useSecondTick(somethingRuns(focus, timers));
  return timerBadge(focus, timers, Date.now());
}

export function useTodayStats(): TodayStats {
  const days = useStore((s) => s.index.days);
  return useMemo(() => todayStats(days, useStore.getState().data.lists, new Date()), [days]);
}
