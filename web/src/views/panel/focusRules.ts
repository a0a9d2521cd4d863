// What the panel does when its window gains or loses the keyboard focus, and when the pointer
// leaves an auto-hide panel: the rules are store actions; this adds what only the page knows (the
// popup window, the focused element).
import type { ReadonlyStore } from "../../store";
import { popupState } from "../../ui/popupOpeners";

export function onPanelFocus(store: ReadonlyStore, focused: boolean): void {
  if (focused) store.getState().panelFocused();
  else store.getState().panelBlurred(popupState.isOpen());
}

// Inputs the user does not type into: a slider, a box or a button left focused after a click must
// not keep the panel out.
const UNTYPED_INPUTS = new Set(["range", "checkbox", "radio", "button", "submit", "reset", "color", "file", "image", "hidden"]);

function typing(el: Element | null): boolean {
  if (!el) return false;
  const tag = el.tagName;
  if (tag === "INPUT") return !UNTYPED_INPUTS.has(((el as HTMLInputElement).type || "text").toLowerCase());
  return tag === "TEXTAREA" || (el as HTMLElement).isContentEditable === true;
}

/** When the leave timer fires: slide the panel back unless something keeps it out. */
export function autohideLeave(store: ReadonlyStore, active: Element | null): void {
  store.getState().slideBack({ popupOpen: popupState.isOpen(), typing: typing(active) });
}
