// The panel's side of the toasts window: which window draws the notices, what the toasts window is
// sent, and the buttons pressed in it or under the island, which come back here to be dismissed
// and run. The toasts window draws the notices while a side panel is folded to its rail; the
// island draws them in the top placement; the panel draws them itself otherwise.
import { isNativeShell } from "../../bridge";
import { CMD, EV, toToastView } from "../../data/floatingMessages";
import type { ToastsPayload } from "../../data/floatingMessages";
import { readToastAction, readToastDismiss } from "../../data/floatingPayloads";
import { useStore } from "../../store";
import type { AppStore, ReadonlyStore } from "../../store";
import { emitQuietly, invokeQuietly } from "../../windows/floating/useHostEvents";
import { listenAll, rootIsDark } from "./panelEvents";

type RouteFields = Pick<AppStore, "stage" | "collapsed" | "settings">;

/** The notices leave the panel: in the program, past onboarding, folded to the rail or placed on top. */
export function routesToastsToWindow(s: RouteFields, inShell: boolean = isNativeShell): boolean {
  return inShell && s.stage === "app" && (s.collapsed || s.settings.place === "top");
}

/** What the toasts window shows: the notices only beside a folded side panel. */
export function toastsPayload(s: RouteFields & Pick<AppStore, "toasts">, dark: boolean, inShell: boolean = isNativeShell): ToastsPayload {
  const routed = routesToastsToWindow(s, inShell) && s.settings.place !== "top";
  return { dark, side: s.settings.side === "left" ? "left" : "right", toasts: routed ? s.toasts.map(toToastView) : [] };
}

export function sendToastsUpdate(store: ReadonlyStore = useStore): void {
  emitQuietly(EV.toastsUpdate, toastsPayload(store.getState(), rootIsDark()));
}

function changeKey(s: AppStore): string {
  return JSON.stringify([routesToastsToWindow(s), s.settings.place, s.settings.side, s.settings.theme, s.toasts.map((t) => t.id)]);
}

/**
 * Sends the toasts window a new payload whenever what it shows may have changed, answers its
 * "toasts-ready", and dismisses or runs what was pressed in it or under the island. Outside the
 * program it does nothing. The stop function also hides the window.
 */
export function startToastsBridge(store: ReadonlyStore = useStore): () => void {
  if (!isNativeShell) return () => {};
  let last = "";
  const unsubscribe = store.subscribe((s) => {
    const key = changeKey(s);
    if (key === last) return;
    last = key;
    sendToastsUpdate(store);
  });
  const stop = listenAll({
    [EV.toastsReady]: () => sendToastsUpdate(store),
    [EV.toastAction]: (raw) => {
      const a = readToastAction(raw);
      if (a) store.getState().runToastAction(a.id, a.k);
    },
    [EV.toastDismiss]: (raw) => {
      const id = readToastDismiss(raw);
      if (id) store.getState().dismissToast(id);
    },
  });
  return () => {
    unsubscribe();
    stop();
    invokeQuietly(CMD.hideToasts);
  };
}
