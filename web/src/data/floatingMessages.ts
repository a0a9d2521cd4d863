// The messages between the panel and the four floating windows (popup, island, toasts, quick
// capture): event and command names, and the payload shapes. The floating pages keep no data of
// their own; the panel sends them what to show and they answer with events. Both sides import
// the names and types from here and read every payload through floatingPayloads.ts.
import type { OsKind } from "../bridge/host";
import type { UpdateFailure } from "./updateFailure";

/** Events between the pages (and "popup-closed", which the program emits). */
export const EV = {
  /** panel → popup: `PopupPayload` */
  popupOpen: "popup-open",
  /** popup → panel: the chosen entry's key (text) */
  popupAction: "popup-action",
  /** program → every page, when a visible popup was hidden: null */
  popupClosed: "popup-closed",
  /** popup → panel: true once `show_popup` placed and showed the content, false when it failed */
  popupShown: "popup-shown",
  /** popup → panel: the palette's query (text), as typed */
  paletteQuery: "palette-query",
  /** panel → popup: `PaletteRows`, the rows a query shows */
  paletteRows: "palette-rows",
  /** panel → popup: `UpdateProgress` */
  updateProgress: "update-progress",
  /** popup → panel: `UpdateChoice` */
  updateChoice: "update-choice",
  /** panel → island: `IslandModel` */
  islandUpdate: "island-update",
  /** island → panel: no payload; the island's listener is in place */
  islandReady: "island-ready",
  /** island → panel: `IslandOpen` */
  islandOpen: "island-open",
  /** island → panel: no payload; the pointer left the pill */
  islandLeave: "island-leave",
  /** panel → toasts window: `ToastsPayload` */
  toastsUpdate: "toasts-update",
  /** toasts window → panel: no payload; the listener is in place */
  toastsReady: "toasts-ready",
  /** toasts window or island → panel: `ToastActionMsg` */
  toastAction: "toast-action",
  /** toasts window or island → panel: the toast's id (text) */
  toastDismiss: "toast-dismiss",
  /** panel → quick capture: `QuickOpenPayload` */
  quickOpen: "quick-open",
  /** quick capture → panel: `QuickCapturePayload` */
  quickCapture: "quick-capture",
} as const;

/** The in-page event (on the panel's window, no detail) that asks the panel to open quick capture. */
export const QUICK_PAGE_EVENT = "vindle:quick";

/** The program's commands that size, place, show and hide the floating windows. */
export const CMD = {
  showPopup: "show_popup",
  resizePopup: "resize_popup",
  hidePopup: "hide_popup",
  showIsland: "show_island",
  hideIsland: "hide_island",
  showToasts: "show_toasts",
  hideToasts: "hide_toasts",
  showQuickWindow: "show_quick_window",
  hideQuickWindow: "hide_quick_window",
} as const;

// ---------------------------------------------------------------------------------------------
// Popup window

/** A palette row as it travels to the popup: the panel keeps its action by `key`. */
export interface PaletteRow {
  key: string;
  g: string;
  icon: string;
  l: string;
  sub: string;
  text?: string;
}

export type PopupMenuKind = "account" | "add";

/** What the account menu shows about the account and its sync. */
export interface MenuAccount {
  name: string;
  email?: string;
  picture?: string;
  initials: string;
  sync: string;
  syncLabel: string;
  localOnly: boolean;
}

export type UpdateState = "available" | "latest" | "check-error";

interface PopupBase {
  /** The panel shows its dark theme: the popup follows it. */
  dark: boolean;
}

/**
 * The palette as it opens: the rows of the blank query only. The panel keeps the rest and answers
 * each query the popup sends ("palette-query") with the rows it shows ("palette-rows"), so the
 * popup never carries the document.
 */
export interface PalettePayload extends PopupBase {
  kind: "palette";
  entries: PaletteRow[];
}

/** The rows a palette query shows, in the order shown. */
export interface PaletteRows {
  query: string;
  entries: PaletteRow[];
}

export interface MenuPayload extends PopupBase {
  kind: "menu";
  menu: PopupMenuKind;
  side: "left" | "right";
  /** left, top, width, height of the clicked element in the panel's viewport (logical px). */
  anchor: [number, number, number, number] | null;
  account: MenuAccount;
  /** The quick-capture shortcut text, such as "Ctrl+Alt+N"; "" when there is none. */
  quick: string;
}

export interface UpdatePayload extends PopupBase {
  kind: "update";
  state: UpdateState;
  current: string;
  /** The offered version (state "available"). */
  next: string;
  /** Why the check failed (state "check-error"); absent: the connection. */
  failure?: UpdateFailure;
}

/** The payload of "popup-open". */
export type PopupPayload = PalettePayload | MenuPayload | UpdatePayload;

/** The keys the popup answers with in "popup-action", per menu. */
export type AccountMenuKey = "account" | "sync" | "pause" | "logout";
export type AddMenuKey = "note" | "task" | "list" | "quick";

export type UpdatePhase = "downloading" | "installing" | "error";

/** The payload of "update-progress": the installation's phase and the download's share, 0…1. */
export interface UpdateProgress {
  phase: UpdatePhase;
  progress: number;
  /** Why the installation failed (phase "error"); absent: the connection. */
  failure?: UpdateFailure;
}

/** The payload of "update-choice". */
export type UpdateChoice = "now" | "check" | "later";

/** The argument record of `show_popup` (logical pixels). */
export interface PopupReq {
  kind: "palette" | "menu" | "update" | "notice";
  width: number;
  height: number;
  pad: number;
  anchor: [number, number, number, number] | null;
  side: string;
}

// ---------------------------------------------------------------------------------------------
// Toasts window and the toasts under the island

/** A toast as it travels to another window; a pressed button answers with its position. */
export interface ToastView {
  id: string;
  title: string;
  body?: string;
  actions?: string[];
}

/** The payload of "toasts-update". */
export interface ToastsPayload {
  dark: boolean;
  side: "left" | "right";
  toasts: ToastView[];
}

/** The payload of "toast-action": the toast and the position of its pressed button, from 0. */
export interface ToastActionMsg {
  id: string;
  k: number;
}

/** A toast of the panel's store, as far as another window needs it. */
export interface ToastLike {
  id: string;
  title: string;
  body?: string;
  actions?: readonly { label: string }[];
}

/** A toast without its action functions, ready to travel. */
export function toToastView(t: ToastLike): ToastView {
  const v: ToastView = { id: t.id, title: t.title };
  if (t.body) v.body = t.body;
  if (t.actions && t.actions.length > 0) v.actions = t.actions.map((a) => a.label);
  return v;
}

// ---------------------------------------------------------------------------------------------
// Island

/** The payload of "island-update". */
export interface IslandModel {
  mood: string;
  right: string;
  ticking: boolean;
  brk: boolean;
  open: boolean;
  show: boolean;
  dark: boolean;
  os: OsKind;
  monitor: number;
  /** The glass opacity, 0…1, for --glass-a. */
  glass: number;
  /** "r, g, b" for --g-tone, or "" to keep the theme's tone. */
  tone: string;
  still: boolean;
  toasts: ToastView[];
}

/** The payload of "island-open": true on a click, false when the pointer enters the pill. */
export interface IslandOpen {
  focus: boolean;
}

// ---------------------------------------------------------------------------------------------
// Quick capture

export interface QuickList {
  id: string;
  name: string;
}

/** The payload of "quick-open". */
export interface QuickOpenPayload {
  lists: QuickList[];
  listId: string | null;
  shortcut: string;
  /** Absent: keep the window's colour scheme. */
  dark?: boolean;
}

export type QuickKind = "task" | "note";

/** The payload of "quick-capture": `text` is trimmed and never empty. */
export interface QuickCapturePayload {
  kind: QuickKind;
  text: string;
  listId: string | null;
}
