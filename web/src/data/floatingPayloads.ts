// Reading the payloads of the floating windows' events. Each function takes whatever arrived and
// gives a well-formed record: missing or mistyped fields get safe defaults, and a payload that
// cannot be used at all gives null. None of them throws.
import type {
  IslandModel, IslandOpen, MenuAccount, MenuPayload, PaletteRow, PaletteRows, PopupPayload,
  QuickCapturePayload, QuickList, QuickOpenPayload, ToastActionMsg, ToastsPayload, ToastView,
  UpdateChoice, UpdatePayload, UpdateProgress, UpdateState,
} from "./floatingMessages";
import { readUpdateFailure } from "./updateFailure";

type Obj = Record<string, unknown>;

const DEFAULT_SHORTCUT = "Ctrl+Alt+N";
const DEFAULT_GLASS = 0.55;
const TONE = /^\d{1,3}, ?\d{1,3}, ?\d{1,3}$/;
const PICTURE_SCHEMES = new Set(["https:", "http:"]);

function obj(v: unknown): Obj | null {
  return v !== null && typeof v === "object" && !Array.isArray(v) ? (v as Obj) : null;
}

function text(v: unknown, fallback = ""): string {
  return typeof v === "string" ? v : fallback;
}

function optText(v: unknown): string | undefined {
  return typeof v === "string" && v !== "" ? v : undefined;
}

function flag(v: unknown): boolean {
  return v === true;
}

function list(v: unknown): unknown[] {
  return Array.isArray(v) ? v : [];
}

function finite(v: unknown): number | null {
  return typeof v === "number" && Number.isFinite(v) ? v : null;
}

function clamp01(n: number): number {
  return Math.min(1, Math.max(0, n));
}

function anchorOf(v: unknown): [number, number, number, number] | null {
  if (!Array.isArray(v) || v.length !== 4) return null;
  const nums = v.map(finite);
  return nums.every((n): n is number => n !== null) ? [nums[0], nums[1], nums[2], nums[3]] : null;
}

// Only web addresses are drawn as the account picture; anything else falls back to initials.
function pictureOf(v: unknown): string | undefined {
  const s = optText(v);
  if (!s) return undefined;
  try {
    return PICTURE_SCHEMES.has(new URL(s).protocol) ? s : undefined;
  } catch {
    return undefined;
  }
}

// ---------------------------------------------------------------------------------------------
// Popup

function paletteRow(v: unknown): PaletteRow | null {
  const o = obj(v);
  if (!o || typeof o.key !== "string" || o.key === "") return null;
  const row: PaletteRow = { key: o.key, g: text(o.g), icon: text(o.icon), l: text(o.l), sub: text(o.sub) };
  if (typeof o.text === "string") row.text = o.text;
  return row;
}

function account(v: unknown): MenuAccount {
  const o = obj(v) ?? {};
  const a: MenuAccount = {
    name: text(o.name) || "Vindle",
    initials: text(o.initials) || "V",
    sync: text(o.sync, "ok"),
    syncLabel: text(o.syncLabel),
    localOnly: flag(o.localOnly),
  };
  const email = optText(o.email);
  const picture = pictureOf(o.picture);
  if (email) a.email = email;
  if (picture) a.picture = picture;
  return a;
}

function updateState(v: unknown): UpdateState {
  return v === "available" || v === "latest" ? v : "check-error";
}

/** The payload of "palette-rows", or null when it answers no query. */
export function readPaletteRows(v: unknown): PaletteRows | null {
  const o = obj(v);
  if (!o || typeof o.query !== "string") return null;
  return { query: o.query, entries: list(o.entries).map(paletteRow).filter((r): r is PaletteRow => r !== null) };
}

/** The query of "palette-query" (any other payload reads as the blank query). */
export function readPaletteQuery(v: unknown): string {
  return typeof v === "string" ? v : "";
}

/** The payload of "popup-open", or null when it names nothing the popup can show. */
export function readPopupPayload(v: unknown): PopupPayload | null {
  const o = obj(v);
  if (!o) return null;
  const dark = flag(o.dark);
  switch (o.kind) {
    case "palette":
      return { kind: "palette", dark, entries: list(o.entries).map(paletteRow).filter((r): r is PaletteRow => r !== null) };
    case "menu": {
      if (o.menu !== "account" && o.menu !== "add") return null;
      const menu: MenuPayload = {
        kind: "menu",
        dark,
        menu: o.menu,
        side: o.side === "right" ? "right" : "left",
        anchor: anchorOf(o.anchor),
        account: account(o.account),
        quick: text(o.quick),
      };
      return menu;
    }
    case "update": {
      const update: UpdatePayload = { kind: "update", dark, state: updateState(o.state), current: text(o.current), next: text(o.next) };
      const failure = readUpdateFailure(o.failure);
      if (failure) update.failure = failure;
      return update;
    }
    default:
      return null;
  }
}

/** The payload of "update-progress", or null when its phase is unknown. */
export function readUpdateProgress(v: unknown): UpdateProgress | null {
  const o = obj(v);
  if (!o || (o.phase !== "downloading" && o.phase !== "installing" && o.phase !== "error")) return null;
  const progress: UpdateProgress = { phase: o.phase, progress: clamp01(finite(o.progress) ?? 0) };
  const failure = o.phase === "error" ? readUpdateFailure(o.failure) : null;
  if (failure) progress.failure = failure;
  return progress;
}

/** The payload of "update-choice": anything but "now" and "check" means "later". */
export function readUpdateChoice(v: unknown): UpdateChoice {
  return v === "now" || v === "check" ? v : "later";
}

/** The payload of "popup-shown": only a literal true says the popup is on screen. */
export function readPopupShown(v: unknown): boolean {
  return v === true;
}

/** The payload of "popup-closed": whether the panel was given the focus back (not when unsaid). */
export function readPopupClosed(v: unknown): { panelFocus: boolean } {
  return { panelFocus: typeof v === "object" && v !== null && (v as { panelFocus?: unknown }).panelFocus === true };
}

/** The payload of "popup-action": the chosen key, or null. */
export function readPopupAction(v: unknown): string | null {
  return typeof v === "string" && v !== "" ? v : null;
}

// ---------------------------------------------------------------------------------------------
// Toasts

// Labels keep their positions: a pressed button is answered by its index.
function toastView(v: unknown): ToastView | null {
  const o = obj(v);
  if (!o || typeof o.id !== "string" || o.id === "") return null;
  const t: ToastView = { id: o.id, title: text(o.title) };
  const body = optText(o.body);
  if (body) t.body = body;
  const actions = list(o.actions).map((a) => (typeof a === "string" ? a : a == null ? "" : String(a)));
  if (actions.length > 0) t.actions = actions;
  return t;
}

function toastViews(v: unknown): ToastView[] {
  return list(v).map(toastView).filter((t): t is ToastView => t !== null);
}

/** The payload of "toasts-update", or null when it is not a record. */
export function readToastsPayload(v: unknown): ToastsPayload | null {
  const o = obj(v);
  if (!o) return null;
  return { dark: flag(o.dark), side: o.side === "left" ? "left" : "right", toasts: toastViews(o.toasts) };
}

/** The payload of "toast-action", or null. */
export function readToastAction(v: unknown): ToastActionMsg | null {
  const o = obj(v);
  if (!o || typeof o.id !== "string" || o.id === "") return null;
  const k = finite(o.k);
  return k !== null && Number.isInteger(k) && k >= 0 ? { id: o.id, k } : null;
}

/** The payload of "toast-dismiss": the toast's id, or null. */
export function readToastDismiss(v: unknown): string | null {
  return typeof v === "string" && v !== "" ? v : null;
}

// ---------------------------------------------------------------------------------------------
// Island

/** The payload of "island-update", or null when it is not a record. */
export function readIslandModel(v: unknown): IslandModel | null {
  const o = obj(v);
  if (!o) return null;
  const monitor = finite(o.monitor);
  const glass = finite(o.glass);
  const tone = text(o.tone).trim();
  return {
    mood: text(o.mood) || "contento",
    right: text(o.right),
    ticking: flag(o.ticking),
    brk: flag(o.brk),
    open: flag(o.open),
    show: flag(o.show),
    dark: flag(o.dark),
    os: o.os === "mac" || o.os === "linux" ? o.os : "win",
    monitor: monitor !== null && Number.isInteger(monitor) && monitor >= 0 ? monitor : 0,
    glass: glass === null ? DEFAULT_GLASS : clamp01(glass),
    tone: TONE.test(tone) ? tone : "",
    still: flag(o.still),
    toasts: toastViews(o.toasts),
  };
}

/** The payload of "island-open": only a literal true asks for the focus. */
export function readIslandOpen(v: unknown): IslandOpen {
  return { focus: obj(v)?.focus === true };
}

// ---------------------------------------------------------------------------------------------
// Quick capture

function quickList(v: unknown): QuickList | null {
  const o = obj(v);
  return o && typeof o.id === "string" && o.id !== "" ? { id: o.id, name: text(o.name) } : null;
}

/**
 * The payload of "quick-open", or null when it is not a record. The chosen list is always one of
 * the lists offered (the first when the payload names another), so the box saves where it shows.
 */
export function readQuickOpen(v: unknown): QuickOpenPayload | null {
  const o = obj(v);
  if (!o) return null;
  const lists = list(o.lists).map(quickList).filter((l): l is QuickList => l !== null);
  const named = typeof o.listId === "string" && lists.some((l) => l.id === o.listId) ? o.listId : null;
  const p: QuickOpenPayload = { lists, listId: named ?? lists[0]?.id ?? null, shortcut: text(o.shortcut) || DEFAULT_SHORTCUT };
  if (typeof o.dark === "boolean") p.dark = o.dark;
  return p;
}

/** The payload of "quick-capture", or null when it holds nothing to store. */
export function readQuickCapture(v: unknown): QuickCapturePayload | null {
  const o = obj(v);
  if (!o || (o.kind !== "task" && o.kind !== "note")) return null;
  const t = text(o.text).trim();
  if (!t) return null;
  return { kind: o.kind, text: t, listId: typeof o.listId === "string" && o.listId !== "" ? o.listId : null };
}
