// The popup page's state and the rules it follows: what it shows, how the palette's keys move the
// highlight, how the update dialog reads its progress, and what it asks of the program when it
// places its window. Pure functions; the page component only wires them to events and the DOM.
import type { PaletteRow, PaletteRows, PopupPayload, PopupReq, UpdateProgress } from "../../data/floatingMessages";
import { paddedSize, POPUP_PAD } from "../../data/floatingSize";
import type { Size } from "../../data/floatingSize";

export interface PopupState {
  /** What is shown; null renders nothing. */
  payload: PopupPayload | null;
  query: string;
  /** The palette's rows shown, as the panel last answered, and the query they answer. */
  rows: PaletteRow[];
  rowsFor: string;
  /** Enter was pressed before the rows of the query came: the highlighted row is chosen once they do. */
  enterLater: boolean;
  /** The selected palette row as last set; the highlighted row is clamped to the rows shown. */
  selected: number;
  progress: UpdateProgress | null;
  checking: boolean;
  /** `show_popup` succeeded for the current payload. */
  shown: boolean;
}

export const idle: PopupState = { payload: null, query: "", rows: [], rowsFor: "", enterLater: false, selected: 0, progress: null, checking: false, shown: false };

export type PopupEvent =
  | { type: "open"; payload: PopupPayload }
  | { type: "closed" }
  | { type: "progress"; progress: UpdateProgress }
  | { type: "shown"; payload: PopupPayload }
  | { type: "query"; query: string }
  | { type: "rows"; rows: PaletteRows }
  | { type: "enterLater"; on: boolean }
  | { type: "select"; index: number }
  | { type: "checking"; on: boolean };

export function popupReducer(s: PopupState, e: PopupEvent): PopupState {
  switch (e.type) {
    case "open":
      return { ...idle, payload: e.payload, rows: e.payload.kind === "palette" ? e.payload.entries : [] };
    case "closed":
      return { ...s, payload: null, shown: false };
    case "progress":
      return { ...s, progress: e.progress };
    case "shown":
      // A placement that finishes after another payload arrived belongs to the old one.
      return e.payload === s.payload ? { ...s, shown: true } : s;
    case "query":
      return { ...s, query: e.query, selected: 0 };
    case "rows":
      // An answer to a query typed over since, or to no palette, shows nothing.
      if (s.payload?.kind !== "palette" || e.rows.query !== s.query) return s;
      return { ...s, rows: e.rows.entries, rowsFor: e.rows.query };
    case "enterLater":
      return { ...s, enterLater: e.on };
    case "select":
      return { ...s, selected: e.index };
    case "checking":
      return { ...s, checking: e.on };
  }
}

/** The palette's rows shown do not answer the query typed yet. */
export function awaitingRows(s: PopupState): boolean {
  return s.payload?.kind === "palette" && s.rowsFor !== s.query;
}

/** The update offer (as opposed to the notices that answer a check). */
export function isOffer(p: PopupPayload | null): boolean {
  return p?.kind === "update" && p.state === "available";
}

/** While an update downloads or installs, the dialog can be neither closed nor answered. */
export function isBusy(p: PopupPayload | null, progress: UpdateProgress | null): boolean {
  return p?.kind === "update" && (progress?.phase === "downloading" || progress?.phase === "installing");
}

/** What Escape does: answer "later" to an offer, close anything else, nothing while busy. */
export function escapeAction(p: PopupPayload | null, progress: UpdateProgress | null): "later" | "close" | null {
  if (!p || isBusy(p, progress)) return null;
  return isOffer(p) ? "later" : "close";
}

/** The share of a download as a whole percentage, halves rounded up. */
export function percent(progress: number): number {
  // Rounded to a millionth first, so 0.285 (28.499999… in binary) still counts as a half.
  return Math.round(Math.round(progress * 1e6) / 1e4);
}

/** The width of the progress bar's fill, in percent. */
export function barPercent(progress: UpdateProgress): number {
  return progress.phase === "installing" ? 100 : percent(progress.progress);
}

/** The popup window's size for a content box. */
export function popupSize(box: Size): Size {
  return paddedSize(box, POPUP_PAD);
}

/** The request that places the popup's window around a content box of the given size. */
export function popupReq(p: PopupPayload, box: Size): PopupReq {
  const kind = p.kind === "update" && p.state !== "available" ? "notice" : p.kind;
  return {
    kind,
    ...popupSize(box),
    pad: POPUP_PAD,
    anchor: p.kind === "menu" ? p.anchor : null,
    side: p.kind === "menu" ? p.side : "right",
  };
}
