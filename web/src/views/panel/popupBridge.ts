// The panel's side of the popup window: it sends the palette, the account and add menus of the
// collapsed panel and the update dialog in "popup-open", keeps the actions behind the keys the
// popup answers with, runs the chosen one after showing the panel, and keeps the open flag that
// the panel's focus-loss and auto-hide rules consult.
//
// The flag is set when a popup is sent and cleared by "popup-closed", which says whether the
// panel was given the focus back; the focus rules then act on what the popup held back
// (focusRules.ts). A popup that never reaches the screen must not hold the flag: the popup page
// answers "popup-shown" with false when `show_popup` failed, and a page that gives no answer at
// all within POPUP_ANSWER_MS clears it as well (a late true sets it again, since the popup is then
// on screen after all). That wait is long: on a busy machine the answer of a popup that did show
// can take seconds, and the flag must hold the panel all that time.
//
// The palette travels as little as it shows: the popup gets the rows of the blank query, and each
// query it types comes back here ("palette-query") to be answered with the rows it shows
// ("palette-rows"). The panel keeps the palette's source taken when it opened until the popup
// closes, so a document of thousands of items never crosses to the popup, and its items' rows are
// built only once a query needs them.
//
// Module state of the panel page; `listenPopupEvents` owns the timers and stops them.
import { emit, emitTo, isNativeShell, showMain } from "../../bridge";
import { EV } from "../../data/floatingMessages";
import type { MenuAccount, PaletteRow, PopupMenuKind, PopupPayload } from "../../data/floatingMessages";
import { readPaletteQuery, readPopupAction, readPopupClosed, readPopupShown } from "../../data/floatingPayloads";
import { useStore } from "../../store";
import type { AppStore } from "../../store";
import { openPaletteSource, paletteMatches } from "../../ui/palette";
import type { PaletteEntry, PaletteSource } from "../../ui/palette";
import { popupOpeners, popupState } from "../../ui/popupOpeners";
import { initials, syncStatusText } from "../../ui/shell";
import { registerUpdateDialog } from "../../update/updateDialog";
import type { UpdateDialogInfo } from "../../update/updateDialog";
import { accountMenuActions, addMenuActions } from "../menus/menuActions";
import { forgetHeld, popupReleased } from "./focusRules";
import { listenAll, rootIsDark } from "./panelEvents";

/** How long the panel waits for the popup page to say whether it showed what it was sent. */
export const POPUP_ANSWER_MS = 20_000;
/**
 * How long after the palette is on screen the panel builds the rest of its rows: late enough not to
 * hold up the palette's first frame (the pages share one process), so the first query finds them.
 */
export const PALETTE_REST_AFTER_MS = 300;
/** The popup window's view, which alone hears the answers to its palette's queries. */
const POPUP_VIEW = "popup";

type Actions = Record<string, () => void>;
/** The action behind a key the popup answers with, if it has one. */
type ActionOf = (key: string) => (() => void) | undefined;

const NO_ACTION: ActionOf = () => undefined;

function actionsOf(table: Actions): ActionOf {
  const byKey = new Map(Object.entries(table));
  return (key) => byKey.get(key);
}

let open = false;
/** A popup was sent and no "popup-closed" (or failed showing) has ended it yet. */
let pending = false;
let actionOf: ActionOf = NO_ACTION;
/** The palette on screen, which its queries are answered from; null for other content. */
let palette: PaletteSource | null = null;
let answerTimer: ReturnType<typeof setTimeout> | null = null;
let restTimer: ReturnType<typeof setTimeout> | null = null;

function clearTimers(): void {
  if (answerTimer) clearTimeout(answerTimer);
  if (restTimer) clearTimeout(restTimer);
  answerTimer = restTimer = null;
}

/** The popup window is open: sent and neither closed nor failed. */
export function isPopupOpen(): boolean {
  return open;
}

/** The flag clears: the panel acts on what the popup held back, unless it got the focus back. */
function release(panelFocus: boolean): void {
  const was = open;
  open = false;
  if (was) popupReleased(useStore, panelFocus, document.activeElement);
}

/**
 * Replaces the actions (and the palette's source: `source` for a palette, none otherwise), sets the
 * open flag, closes the in-panel popover and sends the payload. Resolves once the emit has
 * completed; a failed emit clears the flag again.
 */
export async function openPopupWindow(payload: PopupPayload, actions: ActionOf, source: PaletteSource | null = null): Promise<void> {
  actionOf = actions;
  palette = source;
  clearTimers();
  open = pending = true;
  answerTimer = setTimeout(() => {
    answerTimer = null;
    release(false);
  }, POPUP_ANSWER_MS);
  useStore.getState().closePopover();
  try {
    await emit(EV.popupOpen, payload);
  } catch (e) {
    console.error("No se pudo abrir la ventana flotante", e);
    clearTimers();
    pending = false;
    release(false);
  }
}

function answered(shown: boolean): void {
  if (answerTimer) clearTimeout(answerTimer);
  answerTimer = null;
  if (!pending) return;
  if (!shown) {
    pending = false;
    release(false);
  } else {
    open = true;
  }
  if (shown && palette && !restTimer) {
    restTimer = setTimeout(() => {
      restTimer = null;
      palette?.rows();
    }, PALETTE_REST_AFTER_MS);
  }
}

function closed(raw: unknown): void {
  clearTimers();
  pending = false;
  palette = null;
  release(readPopupClosed(raw).panelFocus);
}

async function chosen(raw: unknown): Promise<void> {
  const key = readPopupAction(raw);
  const run = key === null ? undefined : actionOf(key);
  actionOf = NO_ACTION;
  if (!run) return;
  // The chosen entry runs even when the panel could not be shown: what the user chose still happens.
  await showMain().catch((e: unknown) => console.error("No se pudo mostrar el panel", e));
  run();
}

// ---------------------------------------------------------------------------------------------
// What the panel sends

/** A row as the popup gets it: without its action, which stays here behind its key. */
const sent = ({ run: _run, ...row }: PaletteEntry): PaletteRow => row;

/** The palette in the popup window, with the rows of the store as it is now. */
export function openPalettePopup(): void {
  const source = openPaletteSource();
  const entries = paletteMatches(source, "").map(sent);
  void openPopupWindow({ kind: "palette", dark: rootIsDark(), entries }, (key) => source.entry(key)?.run, source);
}

/** Answers a query of the palette on screen with the rows it shows; a query of no palette gets nothing. */
function answerQuery(raw: unknown): void {
  if (!palette) return;
  const query = readPaletteQuery(raw);
  emitTo(POPUP_VIEW, EV.paletteRows, { query, entries: paletteMatches(palette, query).map(sent) }).catch((e: unknown) =>
    console.error("No se pudo responder a la búsqueda", e),
  );
}

/** What the account menu shows about the account. */
export function menuAccount(s: Pick<AppStore, "account" | "localOnly" | "sync" | "syncAt">): MenuAccount {
  const name = s.account?.name ? s.account.name : s.localOnly ? "Sin cuenta" : "Vindle";
  const a: MenuAccount = {
    name,
    initials: initials(name),
    sync: s.sync,
    syncLabel: syncStatusText(s.sync, s.syncAt),
    localOnly: s.localOnly,
  };
  if (s.account?.email) a.email = s.account.email;
  if (s.account?.picture) a.picture = s.account.picture;
  return a;
}

/** The account or add menu of the collapsed panel, beside the element that opened it. */
export function openMenuPopup(menu: PopupMenuKind, el: Element): void {
  const s = useStore.getState();
  const r = el.getBoundingClientRect();
  const payload: PopupPayload = {
    kind: "menu",
    dark: rootIsDark(),
    menu,
    side: s.settings.side,
    anchor: [r.left, r.top, r.width, r.height],
    account: menuAccount(s),
    quick: s.settings.shortcuts.quick,
  };
  void openPopupWindow(payload, actionsOf(menu === "account" ? accountMenuActions : addMenuActions));
}

// ---------------------------------------------------------------------------------------------
// The update dialog, as the updater opens it (registered with the updater while the popup's events
// are heard). The updater itself hears the dialog's answers and sends its progress.

export function openUpdatePopup(info: UpdateDialogInfo): Promise<void> {
  const { state, current, next = "", failure } = info;
  return openPopupWindow({ kind: "update", dark: rootIsDark(), state, current, next, ...(failure ? { failure } : {}) }, NO_ACTION);
}

// ---------------------------------------------------------------------------------------------

/**
 * Listens to the popup's answers and makes the shell functions open the palette and the menus, and
 * the updater its dialog, in the popup window. Outside the program it does nothing. The stop
 * function undoes all of it.
 */
export function listenPopupEvents(): () => void {
  if (!isNativeShell) return () => {};
  const stop = listenAll({
    [EV.popupAction]: (raw) => void chosen(raw),
    [EV.popupClosed]: closed,
    [EV.popupShown]: (raw) => answered(readPopupShown(raw)),
    [EV.paletteQuery]: answerQuery,
  });
  const unregister = registerUpdateDialog(openUpdatePopup);
  popupOpeners.palette = openPalettePopup;
  popupOpeners.menu = (type, el) => openMenuPopup(type === "account" ? "account" : "add", el);
  popupState.isOpen = isPopupOpen;
  return () => {
    stop();
    unregister();
    clearTimers();
    open = pending = false;
    forgetHeld();
    palette = null;
    popupOpeners.palette = popupOpeners.menu = null;
    popupState.isOpen = () => false;
  };
}
