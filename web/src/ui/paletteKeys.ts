// How keys move through the search palette's rows, in the panel and in the popup window alike.

/** The highlighted row: the selected one, limited to the rows shown; -1 with no rows. */
export function highlighted(selected: number, rows: number): number {
  return rows <= 0 ? -1 : Math.min(Math.max(selected, 0), rows - 1);
}

export type PaletteKey = { type: "move"; index: number } | { type: "choose"; index: number } | null;

/**
 * What a key in the palette's field does, given the highlighted row: the arrows move by one row
 * without wrapping, Enter chooses the highlighted row when there is one; null leaves the key alone.
 */
export function paletteKey(key: string, current: number, rows: number): PaletteKey {
  if (key === "ArrowDown" || key === "ArrowUp") {
    const next = current + (key === "ArrowDown" ? 1 : -1);
    return { type: "move", index: Math.min(Math.max(next, 0), Math.max(rows - 1, 0)) };
  }
  if (key === "Enter" && current >= 0 && current < rows) return { type: "choose", index: current };
  return null;
}
