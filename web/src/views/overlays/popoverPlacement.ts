// Where the in-panel popover goes: at its opener's left edge, just below it, kept 8 px inside the
// window; one that would pass the bottom edge opens above its opener instead.

export const POP_MARGIN = 8;
export const POP_GAP = 6;

interface Size {
  width: number;
  height: number;
}

/** `x`, `y`: the wanted top-left corner; `ay`: the opener's top edge. */
export function popoverPosition(pop: { x: number; y: number; ay: number }, box: Size, win: Size): { left: number; top: number } {
  let left = pop.x;
  if (left + box.width > win.width - POP_MARGIN) left = win.width - box.width - POP_MARGIN;
  if (left < POP_MARGIN) left = POP_MARGIN;
  let top = pop.y;
  if (top + box.height > win.height - POP_MARGIN) top = Math.max(POP_MARGIN, pop.ay - box.height - POP_GAP);
  return { left, top };
}
