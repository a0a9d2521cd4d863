// The panel root's clocks: the one-second ticker of the focus timer and the countdown timers, and
// the 30-second check for reminders and habit nudges. Both run while the state is loaded and the
// stage is "app", start with an immediate run, and stop when that ends or the panel unmounts. The
// fired keys of reminders and nudges belong to the panel's mount, so leaving the stage and coming
// back never fires a key twice; a reload of the page starts them afresh.
import { useEffect, useRef } from "react";
import { startReminderCheck } from "../../timers/alertCheck";
import { startFocusTicker } from "../../timers/ticker";

export function useTimekeeping(running: boolean): void {
  const fired = useRef<Set<string>>(new Set());
  useEffect(() => {
    if (!running) return;
    const stopTicker = startFocusTicker();
    const stopCheck = startReminderCheck(fired.current);
    return () => {
      stopTicker();
      stopCheck();
    };
  }, [running]);
}
