// Keeping a floating window the size of its content: after each new payload the page measures its
// content and asks the program to show the window at that size (or to hide it when there is
// nothing to show), and it asks again whenever the content's size changes later on.
import { useLayoutEffect, useRef } from "react";
import type { RefObject } from "react";
import type { Size } from "../../data/floatingSize";
import { sizeKey, useResized } from "./useResized";

export interface WindowFit<T> {
  /** The payload has something to show. */
  visible: (payload: T) => boolean;
  /** The window's size around a content box. */
  size: (payload: T, box: Size) => Size;
  show: (payload: T, size: Size) => void;
  hide: () => void;
}

/** Fits the window to the content at `ref` for each `payload`; nothing happens while it is null. */
export function useFittedWindow<T>(ref: RefObject<HTMLElement | null>, payload: T | null, fit: WindowFit<T>): void {
  const sent = useRef("");
  const latest = useRef(fit);
  latest.current = fit;

  const show = (p: T, box: Size) => {
    const size = latest.current.size(p, box);
    sent.current = sizeKey(size);
    latest.current.show(p, size);
  };

  useLayoutEffect(() => {
    if (payload === null) return;
    const el = ref.current;
    if (!latest.current.visible(payload) || !el) {
      sent.current = "";
      latest.current.hide();
      return;
    }
    show(payload, el.getBoundingClientRect());
  }, [payload]);

  useResized(ref, payload, (box) => {
    if (payload === null || !latest.current.visible(payload)) return;
    if (sizeKey(latest.current.size(payload, box)) !== sent.current) show(payload, box);
  });
}
