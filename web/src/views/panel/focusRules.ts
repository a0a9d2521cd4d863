// What the panel does when its window gains or loses the keyboard focus, and when the pointer
// leaves an auto-hide panel.
import type { AppStore } from "../../store";
import { popupState } from "../../ui/popupOpeners";

type Store = { getState(): AppStore };

export function onPanelFocus(store: Store, focused: boolean): void {
  const s = store.getState();
  if (focused) {
    if (s.quiet) s.set({ quiet: false });
    return;
  }
  if (s.stage !== "app" || popupState.isOpen()) return;
  if (s.settings.place === "top") {
    if (!s.modal && !s.quiet) s.set({ hidden: true, pop: null, palette: null });
    return;
  }
  if (s.settings.autoCollapse && !s.collapsed) s.set({ collapsed: true, view: null, pop: null });
  const now = store.getState();
  if (now.settings.mode === "autohide" && !now.modal) now.set({ revealed: false, pop: null, palette: null });
}

function typing(el: Element | null): boolean {
  if (!el) return false;
  const tag = el.tagName;
  return tag === "INPUT" || tag === "TEXTAREA" || (el as HTMLElement).isContentEditable === true;
}

/** When the leave timer fires: slide the panel back unless something keeps it out. */
export function autohideLeave(store: Store, active: Element | null): void {
  const s = store.getState();
  if (s.modal || s.pop || s.palette || popupState.isOpen() || typing(active)) return;
  s.set({ revealed: false });
}
