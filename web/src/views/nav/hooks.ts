// Hooks over the figures: the timer badge re-renders its caller once a second while a clock runs;
// the day's figures are memoised on the data document.
import { useEffect, useMemo, useReducer } from "react";
import { useStore } from "../../store";
import { somethingRuns, timerBadge, todayStats } from "./figures";
import type { TimerBadge, TodayStats } from "./figures";

export function useTimerBadge(): TimerBadge | null {
  const focus = useStore((s) => s.focus);
  const timers = useStore((s) => s.timers);
  const [, tick] = useReducer((n: number) => n + 1, 0);
  const runs = somethingRuns(focus, timers);
  useEffect(() => {
    if (!runs) return;
    const id = setInterval(tick, 1000);
    return () => clearInterval(id);
  }, [runs]);
  return timerBadge(focus, timers, Date.now());
}

export function useTodayStats(): TodayStats {
  const data = useStore((s) => s.data);
  return useMemo(() => todayStats(data, new Date()), [data]);
}
