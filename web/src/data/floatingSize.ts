// The size a floating window asks for: its content's box rounded up to whole logical pixels, plus
// the transparent margin around it that lets the content's shadow show and lets the program keep
// the content, not the margin, inside the work area.
import type { OsKind } from "../bridge/host";

/** The margin on every side of the popup's content, and of the toasts' stack. */
export const POPUP_PAD = 22;
export const TOASTS_PAD = POPUP_PAD;
/** The island's margins: at each side, below, and the extra height of the Windows look. */
export const ISLAND_SIDE = 16;
export const ISLAND_BOTTOM = 28;
export const ISLAND_WIN_EXTRA = 8;

export interface Size {
  width: number;
  height: number;
}

function up(n: number): number {
  return Number.isFinite(n) && n > 0 ? Math.ceil(n) : 0;
}

/** A content box with `pad` on every side (the popup and the toasts window). */
export function paddedSize(box: Size, pad: number = POPUP_PAD): Size {
  return { width: up(box.width) + 2 * pad, height: up(box.height) + 2 * pad };
}

/** The island's window around its box: 16 at each side, 28 below, 8 more on the Windows look. */
export function islandSize(box: Size, os: OsKind): Size {
  return {
    width: up(box.width) + 2 * ISLAND_SIDE,
    height: up(box.height) + ISLAND_BOTTOM + (os === "mac" ? 0 : ISLAND_WIN_EXTRA),
  };
}
