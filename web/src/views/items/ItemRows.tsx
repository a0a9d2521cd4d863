// A run of item rows drawn as far as the user has scrolled: the first ROWS_AT_ONCE at once (a
// screenful), and as many more whenever the end of what is drawn comes within half a screen of the
// visible part of the scrolling view. Until then a placeholder of about their height stands for the
// rows not drawn, so the scroll bar keeps roughly its length. A view that gathers thousands of
// items (years of overdue tasks under "Para hoy") thereby costs at start-up, on every store change
// and on every frame what a few screens of rows cost, and every row is still reached by scrolling.
//
// Where the page cannot tell what is visible (no IntersectionObserver), every row is drawn.
import { useEffect, useRef, useState } from "react";
import type { Item } from "../../data/records";
import { ItemRow } from "./ItemRow";

export const ROWS_AT_ONCE = 30;
/** A row's least height (`.row`); rows with a second line of chips only make the placeholder short. */
const ROW_PX = 44;

export interface ItemRowsProps {
  items: readonly Item[];
  showList?: boolean;
}

function canWatch(): boolean {
  return typeof IntersectionObserver !== "undefined";
}

export function ItemRows({ items, showList = false }: ItemRowsProps) {
  const [limit, setLimit] = useState(ROWS_AT_ONCE);
  const rest = useRef<HTMLDivElement>(null);
  const drawn = canWatch() ? Math.min(limit, items.length) : items.length;
  const more = drawn < items.length;

  // A new watcher per step: it reports at once whether the placeholder is still near, so a jump to
  // the end keeps drawing until the rows reach where the user is.
  useEffect(() => {
    const el = rest.current;
    if (!more || !el) return;
    const watcher = new IntersectionObserver(
      (entries) => {
        if (entries.some((e) => e.isIntersecting)) setLimit((n) => n + ROWS_AT_ONCE);
      },
      { root: el.closest(".d-body"), rootMargin: "50% 0px" },
    );
    watcher.observe(el);
    return () => watcher.disconnect();
  }, [more, limit]);

  return (
    <>
      {items.slice(0, drawn).map((it) => (
        <ItemRow key={it.id} it={it} showList={showList} />
      ))}
      {more && <div ref={rest} className="rows-rest" aria-hidden="true" style={{ height: (items.length - drawn) * ROW_PX }} />}
    </>
  );
}
