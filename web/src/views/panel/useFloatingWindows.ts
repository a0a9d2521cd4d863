// The panel root's sides of the four floating windows: the popup's answers, the notices sent to
// the toasts window, the island's model and mood, and quick capture's two ways in (the in-page
// event "vindle:quick" and the box's "quick-capture"). Called once from the panel root; each part
// stops when the root goes away.
import { useEffect } from "react";
import { EV, QUICK_PAGE_EVENT } from "../../data/floatingMessages";
import { readQuickCapture } from "../../data/floatingPayloads";
import { useMood } from "../../store";
import { setIslandMood, startIslandBridge } from "./islandBridge";
import { listenAll } from "./panelEvents";
import { listenPopupEvents } from "./popupBridge";
import { openQuickCapture, saveQuickCapture } from "./quickCapture";
import { startToastsBridge } from "./toastsBridge";

export function useFloatingWindows(): void {
  const mood = useMood();
  useEffect(() => setIslandMood(mood), [mood]);

  useEffect(() => {
    const openQuick = () => void openQuickCapture();
    window.addEventListener(QUICK_PAGE_EVENT, openQuick);
    const stopCapture = listenAll({
      [EV.quickCapture]: (raw) => {
        const capture = readQuickCapture(raw);
        if (capture) saveQuickCapture(capture);
      },
    });
    const stops = [listenPopupEvents(), startToastsBridge(), startIslandBridge()];
    return () => {
      window.removeEventListener(QUICK_PAGE_EVENT, openQuick);
      stopCapture();
      for (const stop of stops) stop();
    };
  }, []);
}
