// The panel root's inputs other than pointing: keys pressed in the panel, the two system-wide
// shortcuts and the tray. Called once from the panel root.
import { useEffect } from "react";
import { isNativeShell, showMain } from "../../bridge";
import { useStore } from "../../store";
import { toggleFromShortcut } from "./focusRules";
import { globalShortcutMap, registerGlobalShortcuts, shortcutFailureToast } from "./globalShortcuts";
import { handlePanelKey } from "./keys";
import { listenAll } from "./panelEvents";
import { openQuickCapture } from "./quickCapture";
import { onTray } from "./tray";

export function usePanelInput(loaded: boolean): void {
  const stage = useStore((s) => s.stage);
  const toggle = useStore((s) => s.settings.shortcuts.toggle);
  const quick = useStore((s) => s.settings.shortcuts.quick);

  // In the capture phase, so a recording swallows the key before any field sees it, and Escape
  // closes one overlay before a field's own handler runs.
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => handlePanelKey(e, useStore);
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, []);

  // Not undone when the stage leaves "app" or the panel goes away: the next registration replaces it.
  useEffect(() => {
    if (!loaded || stage !== "app") return;
    const map = globalShortcutMap(toggle, quick, {
      toggle: () => toggleFromShortcut(useStore, isNativeShell ? showMain : null),
      quick: () => void openQuickCapture(),
    });
    void registerGlobalShortcuts(map).then((failed) => {
      const notice = shortcutFailureToast(failed);
      if (notice) useStore.getState().toast(notice);
    });
  }, [loaded, stage, toggle, quick]);

  useEffect(() => listenAll({ tray: onTray }), []);
}
