// Re-renders the calling component once a second while `on` holds. Only components that show a
// running clock call it, so a tick repaints the clock and nothing around it.
import { useEffect, useReducer } from "react";

export const SECOND_MS = 1000;

export function useSecondTick(on: boolean): void {
  const [, tick] = useReducer((n: number) => n + 1, 0);
  useEffect(() => {
    if (!on) return;
    const id = setInterval(tick, SECOND_MS);
    return () => clearInterval(id);
  }, [on]);
}
