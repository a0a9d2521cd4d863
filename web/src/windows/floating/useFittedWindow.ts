// Keeping a floating window the size of its content: after each new payload the page measures its
// content and asks the program to show the window at that size (or to hide it when there is
// nothing to show), and it asks again whenever the content's size changes later on. With the size
// go the rectangles the page draws in: the window shows and takes the pointer only there, so its
// transparent margin neither covers nor blocks the panel below it.
import { useLayoutEffect, useRef } from "react";
import type { RefObject } from "react";
import type { Size } from "../../data/floatingSize";
import { sizeKey, useResized } from "./useResized";

/** A rectangle the page draws in: x, y, width, height in CSS pixels from the window's corner. */
export type DrawnArea = [number, number, number, number];

export interface WindowFit<T> {
  /** The payload has something to show. */
  visible: (payload: T) => boolean;
  /** The window's size around a content box. */
  size: (payload: T, box: Size) => Size;
  show: (payload: T, size: Size, drawn: DrawnArea[]) => void;
  hide: () => void;
  /** What the content draws in, whole pixels; none: the whole window. */
  drawn?: (content: HTMLElement) => DrawnArea[];
}

/** Where an element's layout box lies in the page, whole pixels, whatever transform it runs. */
function layoutPosition(el: HTMLElement): { x: number; y: number } {
  let x = 0;
  let y = 0;
  for (let e: HTMLElement | null = el; e; e = e.offsetParent as HTMLElement | null) {
    x += e.offsetLeft;
    y += e.offsetTop;
  }
  return { x, y };
}

/**
 * The layout boxes of the elements under `content` that match `selector`, in the window the
 * content will sit in at `origin`: measured against the content, not the window the page is laid
 * out in now, which may still have its old size, and without the transforms of an entry
 * animation, which the window's next size does not follow.
 */
export function drawnAreas(content: HTMLElement, selector: string, origin: { x: number; y: number }): DrawnArea[] {
  const c = layoutPosition(content);
  return Array.from(content.querySelectorAll<HTMLElement>(selector), (el) => {
    const p = layoutPosition(el);
    return [p.x - c.x + origin.x, p.y - c.y + origin.y, el.offsetWidth, el.offsetHeight];
  });
}

/** Fits the window to the content at `ref` for each `payload`; nothing happens while it is null. */
export function useFittedWindow<T>(ref: RefObject<HTMLElement | null>, payload: T | null, fit: WindowFit<T>): void {
  const sent = useRef("");
  const latest = useRef(fit);
  latest.current = fit;

  const measure = (p: T, box: Size, el: HTMLElement) => {
    const size = latest.current.size(p, box);
    const drawn = latest.current.drawn?.(el) ?? [];
    return { size, drawn, key: `${sizeKey(size)} ${JSON.stringify(drawn)}` };
  };
  const show = (p: T, box: Size, el: HTMLElement) => {
    const m = measure(p, box, el);
    sent.current = m.key;
    latest.current.show(p, m.size, m.drawn);
  };

  useLayoutEffect(() => {
    if (payload === null) return;
    const el = ref.current;
    if (!latest.current.visible(payload) || !el) {
      sent.current = "";
      latest.current.hide();
      return;
    }
    show(payload, el.getBoundingClientRect(), el);
  }, [payload]);

  useResized(ref, payload, (box) => {
    const el = ref.current;
    if (payload === null || !latest.current.visible(payload) || !el) return;
    if (measure(payload, box, el).key !== sent.current) show(payload, box, el);
  });
}
