// Re-renders the calling component on the page's second tick (secondTick.ts) while `on` holds.
// Only components that show a running clock call it, so a tick repaints the clocks and nothing
// around them.
import { useEffect, useReducer } from "react";
import { onEverySecond } from "./secondTick";

export function useSecondTick(on: boolean): void {
  const [, tick] = useReducer((n: number) => n + 1, 0);
  useEffect(() => (on ? onEverySecond(tick) : undefined), [on]);
}
