// Keeps the keyboard in a field that React draws anew in another place. The list's empty state
// holds the add field, and the first item added replaces the empty state with the list, whose own
// add field is a new element: without a hand-off the focus falls to the page and the next lines
// typed go nowhere. A field that leaves the page while it has the focus leaves its key here; a
// field with the same key that arrives in the same commit takes the focus. A key nobody takes is
// dropped once the commit is over, so a field drawn later never steals the focus.
import { useLayoutEffect } from "react";
import type { RefObject } from "react";

let pending: string | null = null;

export function useFocusHandoff(key: string, field: RefObject<HTMLElement>): void {
  useLayoutEffect(() => {
    const el = field.current;
    if (pending === key) {
      pending = null;
      el?.focus();
    }
    return () => {
      if (el === null || el.ownerDocument.activeElement !== el) return;
      pending = key;
      queueMicrotask(() => {
        if (pending === key) pending = null;
      });
    };
  }, [key, field]);
}
