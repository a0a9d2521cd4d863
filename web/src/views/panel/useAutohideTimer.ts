// The auto-hide panel's leave timer: the panel slides back AUTOHIDE_LEAVE_MS after the pointer
// leaves it, unless the pointer comes back first. The pointer comes back either over the panel
// (`handlers.onPointerEnter`) or at the strip (`pointedIn`); both void a leave still pending, so a
// panel brought out again never slides back under the pointer on an older leave.
import { useEffect, useRef } from "react";
import { useStore } from "../../store";
import { autohideLeave, outWithoutPointer, pointerBack } from "./focusRules";
import { AUTOHIDE_LEAVE_MS, RAIL_WIDTH } from "./layout";

export function useAutohideTimer() {
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const inside = useRef(false);
  const revealed = useStore((s) => s.revealed);
  const noticesShown = useStore((s) => s.toasts.length > 0);
  const stop = () => {
    if (timer.current) clearTimeout(timer.current);
    timer.current = null;
  };
  const start = () => {
    stop();
    timer.current = setTimeout(() => {
      timer.current = null;
      const s = useStore.getState();
      if (s.settings.mode === "autohide" && s.settings.place !== "top") autohideLeave(useStore, document.activeElement);
    }, AUTOHIDE_LEAVE_MS);
  };
  const pointerIn = () => {
    inside.current = true;
    stop();
    pointerBack();
  };
  useEffect(() => stop, []);
  useEffect(() => {
    // Slid back, the panel has nothing left to leave.
    if (!revealed) {
      inside.current = false;
      stop();
    }
    // Out with the pointer elsewhere (a reminder brought it): it goes once its notices are read,
    // as if the pointer had just left it.
    if (inside.current || noticesShown || !outWithoutPointer(useStore)) return;
    start();
  }, [revealed, noticesShown]);
  return {
    /** The pointer at the strip brings the panel out under it. */
    pointedIn: pointerIn,
    handlers: {
      onPointerEnter: pointerIn,
      onPointerLeave: () => {
        // The panel is drawn as soon as the strip is pointed at, while its window is still growing
        // under the pointer: until the page is laid out wider than the strip, the pointer's place
        // is measured against the strip, and a "leave" from then is not the pointer leaving.
        if (window.innerWidth < RAIL_WIDTH) return;
        inside.current = false;
        start();
      },
    },
  };
}
