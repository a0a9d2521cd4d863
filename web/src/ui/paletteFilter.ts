// Which palette rows a query shows. Kept apart from the rows' builder, which reads the store, so
// the matching rules can be tested on plain rows.
import { foldText } from "./text";

/** What filtering reads of a row. */
export interface FilterableRow {
  g: string;
  l: string;
  sub: string;
  text?: string;
}

const MAX_MATCHES = 16;
/** How many of the newest notes a blank query shows. */
export const RECENT_NOTES = 4;

// A row's searchable text, folded once per row: the rows stay the same while the palette is open,
// and the panel keeps a record's row from one palette to the next, so a query folds only the text
// of rows it has not read before.
const folded = new WeakMap<FilterableRow, string>();

function searchText(e: FilterableRow): string {
  let text = folded.get(e);
  if (text === undefined) {
    text = foldText(`${e.l} ${e.sub} ${e.text ?? ""}`);
    folded.set(e, text);
  }
  return text;
}

/** A query of nothing but spaces (and marks) shows the blank palette. */
export function isBlankQuery(query: string): boolean {
  return foldText(query.trim()) === "";
}

/**
 * The positions of the rows to show for a query, in build order: for a blank query every action
 * and the first four notes; otherwise the first 16 rows whose label, secondary text or hidden text
 * contain the query, compared without case or accents.
 */
export function matchingPositions(rows: readonly FilterableRow[], query: string): number[] {
  const q = foldText(query.trim());
  if (!q) {
    const actions: number[] = [];
    const notes: number[] = [];
    rows.forEach((e, i) => {
      if (e.g === "Acciones") actions.push(i);
      else if (e.g === "Notas") notes.push(i);
    });
    return [...actions, ...notes.slice(0, RECENT_NOTES)];
  }
  const out: number[] = [];
  for (let i = 0; i < rows.length && out.length < MAX_MATCHES; i++) {
    if (searchText(rows[i]).includes(q)) out.push(i);
  }
  return out;
}
