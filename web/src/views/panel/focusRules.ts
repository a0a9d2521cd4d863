// What the panel does when its window gains or loses the keyboard focus, and when the pointer
// leaves an auto-hide panel: the rules are store actions; this adds what only the page knows (the
// popup window, the focused element).
//
// While the popup window is open the panel holds: a loss of the focus and the leave timer change
// nothing. What they would have done is kept until the popup closes: closed from inside (a choice,
// a key), the popup gives the panel the focus back and the panel goes on holding until the next
// loss or leave; closed because another window took the focus, the panel acts on what it held
// back, unless the focus or the pointer came back to it meanwhile. So the outcome does not depend
// on whether the leave timer or the focus loss came before or after the popup closed.
//
// An auto-hide panel brought out by something other than the pointer is not left by the pointer,
// so nothing would slide it back: brought out by the shortcut it takes the focus and slides back
// when it loses it; brought out by a reminder it slides back, once its notices are gone, as if
// the pointer had left it (useAutohideTimer arms the leave timer).
//
// Module state of the panel page, reset by `forgetHeld`.
import type { ReadonlyStore } from "../../store";
import { panelSizes } from "./layout";
import { popupState } from "../../ui/popupOpeners";

/** The shortcut brought the auto-hide panel out of its strip, and it has not slid back since. */
let outByKeyboard = false;
/** A loss of the focus came while the popup was open, and no gain since. */
let heldBlur = false;
/** The leave timer fired while the popup was open, and the pointer has not come back since. */
let heldLeave = false;

/**
 * The toggle shortcut. On an auto-hide panel slid in to its strip it brings the panel out and asks
 * for the focus (`focus`, inside the program's shell), which the panel keeps until it loses it.
 */
export function toggleFromShortcut(store: ReadonlyStore, focus: (() => Promise<unknown>) | null): void {
  const before = store.getState();
  const fromStrip = !before.hidden && panelSizes(before, focus !== null).strip;
  before.toggleFromShortcut();
  if (!fromStrip) return;
  outByKeyboard = true;
  focus?.().catch((e: unknown) => console.error("[vindle] panel: no focus for the panel brought out", e));
}

/** Whether the panel is out without the pointer having brought it: not by the shortcut. */
export function outWithoutPointer(store: ReadonlyStore): boolean {
  const s = store.getState();
  if (!s.revealed) outByKeyboard = false;
  return s.revealed && !outByKeyboard;
}

export function onPanelFocus(store: ReadonlyStore, focused: boolean): void {
  if (focused) {
    heldBlur = false;
    store.getState().panelFocused();
    return;
  }
  if (popupState.isOpen()) {
    heldBlur = true;
    console.info("[vindle] panel: focus loss held while the popup is open");
  }
  store.getState().panelBlurred(popupState.isOpen());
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
  const popupOpen = popupState.isOpen();
  if (popupOpen) {
    heldLeave = true;
    console.info("[vindle] panel: leave held while the popup is open");
  }
  store.getState().slideBack({ popupOpen, typing: typing(active) });
}

/** The pointer entered the panel: a leave held back is void. */
export function pointerBack(): void {
  heldLeave = false;
}

/**
 * The popup window no longer holds the panel. With the focus handed back to the panel (a popup
 * closed from inside) nothing held back counts; otherwise the panel acts on it now.
 */
export function popupReleased(store: ReadonlyStore, panelFocus: boolean, active: Element | null): void {
  const blur = heldBlur && !panelFocus;
  const leave = heldLeave && !panelFocus;
  forgetHeld();
  // The program's log keeps where the hold ended, for the display tests to wait on.
  console.info(`[vindle] panel: popup released, ${panelFocus ? "focus back" : `acting on ${blur ? "the focus loss" : "nothing"}${leave ? " and the leave" : ""}`}`);
  if (blur) onPanelFocus(store, false);
  const s = store.getState();
  if (leave && s.settings.mode === "autohide" && s.settings.place !== "top") autohideLeave(store, active);
}

export function forgetHeld(): void {
  heldBlur = heldLeave = outByKeyboard = false;
}
