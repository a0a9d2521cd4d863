// Re-renders the calling component on the page's second tick (secondTick.ts) while `on` holds.
// Only components that show a running clock call it, so a tick repaints the clocks and nothing
// around them. The render is committed at once, so the clock is drawn in the frame the tick chose
// for it.
import { useEffect, useReducer } from "react";
import { flushSync } from "react-dom";
import { onEverySecond } from "./secondTick";

export function useSecondTick(on: boolean): void {
  const [, tick] = useReducer((n: number) => n + 1, 0);
  useEffect(() => (on ? onEverySecond(() => flushSync(tick)) : undefined), [on]);
}
