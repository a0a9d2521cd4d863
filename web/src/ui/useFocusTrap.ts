// Keeps the keyboard inside a modal element while it is drawn: it takes the focus when it opens,
// Tab and Shift+Tab go round its own controls (the page behind it is out of sight, so a focus that
// wandered there would be lost to the user), and the control that had the focus before it opened
// gets it back when it closes, so the page's own actions are one Tab away again.
import { useLayoutEffect } from "react";
import type { KeyboardEvent, RefObject } from "react";

const TABBABLE = [
  "a[href]",
  "button:not([disabled])",
  "input:not([disabled]):not([type=hidden])",
  "select:not([disabled])",
  "textarea:not([disabled])",
  "[contenteditable=true]",
  "[tabindex]",
].join(",");

/** The controls Tab stops at inside `root`, in the page's order. */
export function tabbables(root: HTMLElement): HTMLElement[] {
  return [...root.querySelectorAll<HTMLElement>(TABBABLE)].filter((el) => el.tabIndex >= 0 && !el.closest("[hidden],[inert]"));
}

/**
 * Traps the keyboard in `box` (which needs tabIndex -1 to hold the focus itself); answers the
 * keydown handler to put on it.
 */
export function useFocusTrap(box: RefObject<HTMLElement>): (e: KeyboardEvent<HTMLElement>) => void {
  useLayoutEffect(() => {
    const el = box.current;
    if (!el) return;
    const before = el.ownerDocument.activeElement as HTMLElement | null;
    if (!el.contains(before)) el.focus({ preventScroll: true });
    return () => {
      const doc = el.ownerDocument;
      if (!el.contains(doc.activeElement)) return;
      // Back to the opener once the box has left the page (what it covered is shown again then),
      // unless something else took the focus meanwhile.
      queueMicrotask(() => {
        const now = doc.activeElement;
        if ((now === null || now === doc.body) && before && before.isConnected && before !== doc.body) before.focus({ preventScroll: true });
      });
    };
  }, [box]);

  return (e) => {
    if (e.key !== "Tab" || e.defaultPrevented || e.altKey || e.ctrlKey || e.metaKey) return;
    const el = box.current;
    if (!el) return;
    const stops = tabbables(el);
    if (stops.length === 0) {
      e.preventDefault();
      return;
    }
    const first = stops[0];
    const last = stops[stops.length - 1];
    const at = el.ownerDocument.activeElement;
    if (e.shiftKey && (at === first || at === el || !el.contains(at))) {
      e.preventDefault();
      last.focus();
    } else if (!e.shiftKey && (at === last || !el.contains(at))) {
      e.preventDefault();
      first.focus();
    }
  };
}
