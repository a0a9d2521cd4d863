// A long run of rows drawn as far as the user has scrolled: the first `atOnce` at once (a
// screenful, or what the runs above it leave of one), and ROWS_AT_ONCE more whenever the end of
// what is drawn comes within half a screen of the visible part of the scrolling view. Until then a
// placeholder of about their height stands for the rows not drawn, so the scroll bar keeps roughly
// its length. A view that gathers thousands of items thereby costs at opening, on every store
// change and on every frame what a few screens of rows cost, and every row is still reached by
// scrolling. A row that must be on the page (the item opened from elsewhere, deep in the run) is
// drawn with every row before it.
//
// Where the page cannot tell what is visible (no IntersectionObserver), every row is drawn.
import { Fragment, useEffect, useRef, useState } from "react";
import type { ReactNode } from "react";

export const ROWS_AT_ONCE = 30;

export interface LazyRunProps<T> {
  items: readonly T[];
  keyOf: (item: T) => string;
  render: (item: T) => ReactNode;
  /** A row's least height in pixels, for the placeholder. */
  rowPx: number;
  /** How many rows to draw before anything is scrolled: a run below others takes what they leave of a screenful. */
  atOnce?: number;
  /** The key of a row to draw whatever the scroll position. */
  reach?: string | null;
}

function canWatch(): boolean {
  return typeof IntersectionObserver !== "undefined";
}

export function LazyRun<T>({ items, keyOf, render, rowPx, atOnce = ROWS_AT_ONCE, reach = null }: LazyRunProps<T>) {
  const [limit, setLimit] = useState(atOnce);
  const rest = useRef<HTMLDivElement>(null);
  const reached = reach === null ? -1 : items.findIndex((it) => keyOf(it) === reach);
  const drawn = canWatch() ? Math.min(Math.max(limit, reached + 1), items.length) : items.length;
  const more = drawn < items.length;

  // A new watcher per step: it reports at once whether the placeholder is still near, so a jump to
  // the end keeps drawing until the rows reach where the user is.
  useEffect(() => {
    const el = rest.current;
    if (!more || !el) return;
    const watcher = new IntersectionObserver(
      (entries) => {
        if (entries.some((e) => e.isIntersecting)) setLimit((n) => Math.max(n, drawn) + ROWS_AT_ONCE);
      },
      { root: el.closest(".d-body"), rootMargin: "50% 0px" },
    );
    watcher.observe(el);
    return () => watcher.disconnect();
  }, [more, drawn]);

  return (
    <>
      {items.slice(0, drawn).map((it) => (
        <Fragment key={keyOf(it)}>{render(it)}</Fragment>
      ))}
      {more && <div ref={rest} className="rows-rest" aria-hidden="true" style={{ height: (items.length - drawn) * rowPx }} />}
    </>
  );
}
