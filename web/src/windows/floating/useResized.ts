// Watching a floating window's content for size changes that come after it was measured (a web
// font arriving, a progress line appearing), so the window can follow its content.
import { useEffect, useRef } from "react";
import type { RefObject } from "react";

/**
 * Calls `onResize` with the element's box each time the observer reports it, starting with one
 * report right after observing; callers compare with the size they last sent. The element is
 * looked up again whenever `key` changes (the content may have been replaced).
 */
export function useResized(ref: RefObject<HTMLElement | null>, key: unknown, onResize: (box: DOMRect) => void): void {
  const latest = useRef(onResize);
  latest.current = onResize;
  useEffect(() => {
    const el = ref.current;
    if (!el || typeof ResizeObserver === "undefined") return;
    const ro = new ResizeObserver(() => latest.current(el.getBoundingClientRect()));
    ro.observe(el);
    return () => ro.disconnect();
  }, [ref, key]);
}

/** The text key of a size, to tell whether a window already has it. */
export function sizeKey(size: { width: number; height: number }): string {
  return `${size.width}x${size.height}`;
}
