// Hooks over the figures. The timer badge re-renders only the component that calls it, once a
// second while a clock runs, so callers are small components of their own (`TimerBadgeSlot`). The
// day's figures are memoised on the index's due days, so no clock and no unrelated edit
// recomputes them.
import { useMemo } from "react";
import { useStore } from "../../store";
import { useSecondTick } from "../focus/useSecondTick";
import { somethingRuns, timerBadge, todayStats } from "./figures";
import type { TimerBadge, TodayStats } from "./figures";

export function useTimerBadge(): TimerBadge | null {
  const focus = useStore((s) => s.focus);
  const timers = useStore((s) => s.timers);
  useSecondTick(somethingRuns(focus, timers));
  return timerBadge(focus, timers, Date.now());
}

export function useTodayStats(): TodayStats {
  const days = useStore((s) => s.index.days);
  return useMemo(() => todayStats(days, useStore.getState().data.lists, new Date()), [days]);
}
