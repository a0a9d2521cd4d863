// Which palette rows a query shows. Kept apart from the rows' builder, which reads the store, so
// the popup window can filter the rows the panel sent it without loading the panel's code.
import { foldText } from "./text";

/** What filtering reads of a row. */
export interface FilterableRow {
  g: string;
  l: string;
  sub: string;
  text?: string;
  /** The row's search text, when its builder keeps it beyond the row (see `foldSearchText`). */
  folded?: () => string;
}

const MAX_MATCHES = 16;
/** How many of the newest notes a blank query shows. */
export const RECENT_NOTES = 4;

/** What a query is looked for in: the row's label, secondary text and hidden text, without case or accents. */
export function foldSearchText(e: FilterableRow): string {
  return foldText(`${e.l} ${e.sub} ${e.text ?? ""}`);
}

// A row's searchable text, folded once: the rows stay the same while the palette is open, so a
// keystroke compares text and folds nothing again.
const folded = new WeakMap<FilterableRow, string>();

function searchText(e: FilterableRow): string {
  if (e.folded) return e.folded();
  let text = folded.get(e);
  if (text === undefined) {
    text = foldSearchText(e);
    folded.set(e, text);
  }
  return text;
}

/** A query of nothing but spaces (and marks) shows the blank palette. */
export function isBlankQuery(query: string): boolean {
  return foldText(query.trim()) === "";
}

/**
 * The rows to show for a query, in build order: for a blank query every action and the first four
 * notes; otherwise the first 16 rows whose label, secondary text or hidden text contain the
 * query, compared without case or accents.
 */
export function filterPaletteEntries<T extends FilterableRow>(entries: readonly T[], query: string): T[] {
  const q = foldText(query.trim());
  if (!q) {
    const actions = entries.filter((e) => e.g === "Acciones");
    const notes = entries.filter((e) => e.g === "Notas").slice(0, RECENT_NOTES);
    return [...actions, ...notes];
  }
  const out: T[] = [];
  for (const e of entries) {
    if (searchText(e).includes(q)) {
      out.push(e);
      if (out.length === MAX_MATCHES) break;
    }
  }
  return out;
}
