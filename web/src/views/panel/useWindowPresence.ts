// The panel root's side of windowPresence.ts: one watch per mount, fed by the page's visibility
// changes inside the program's shell (a browser tab's visibility says nothing about the panel).
// Returns the function through which the visibility effect asks for the window it wants.
import { useEffect, useState } from "react";
import { hideMain, isNativeShell, showMain } from "../../bridge";
import { useStore } from "../../store";
import type { WindowPresence } from "./windowPresence";
import { createWindowPresence } from "./windowPresence";

export function useWindowPresence(): WindowPresence["request"] {
  const [presence] = useState(() =>
    createWindowPresence({
      store: useStore,
      pageHidden: () => document.visibilityState === "hidden",
      show: showMain,
      hide: hideMain,
      now: () => performance.now(),
    }),
  );
  useEffect(() => {
    if (!isNativeShell) return;
    const changed = () => presence.visibilityChanged();
    document.addEventListener("visibilitychange", changed);
    return () => {
      document.removeEventListener("visibilitychange", changed);
      presence.stop();
    };
  }, [presence]);
  return presence.request;
}
