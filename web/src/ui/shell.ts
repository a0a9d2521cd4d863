// Shell functions that navigation, views, overlays and the palette share: popovers, the palette,
// the list modal, new notes, the sync status line and HTML escaping.
import { isNativeShell } from "../bridge";
import { TYPES } from "../data/constants";
import { relativeTime } from "../data/dates";
import { preloadNoteEditor } from "../editor/LazyNoteEditor";
import { route, useStore, viewKey } from "../store";
import type { PopoverType, SyncState } from "../store";
import { popupOpeners } from "./popupOpeners";

/** Opens (or, on a second click, closes) the in-panel popover of a type for the clicked element. */
export function openPopover(type: PopoverType, el: Element, id: string | null = null): void {
  const s = useStore.getState();
  if (isNativeShell && s.collapsed && (type === "account" || type === "add") && popupOpeners.menu) {
    popupOpeners.menu(type, el);
    return;
  }
  const r = el.getBoundingClientRect();
  s.togglePopover({ type, id, x: r.left, y: r.bottom + 6, ay: r.top });
}

/** Opens the search palette: in the popup window inside the program, in the panel elsewhere. */
export function openPalette(): void {
  if (isNativeShell && popupOpeners.palette) {
    popupOpeners.palette();
    return;
  }
  useStore.getState().openPaletteInPanel();
}

/** Opens the list modal to edit a list, or to create one when no id is given. */
export function openListModal(listId?: string | null): void {
  const s = useStore.getState();
  if (listId) {
    const l = Object.prototype.hasOwnProperty.call(s.data.lists, listId) ? s.data.lists[listId] : undefined;
    if (!l) return;
    s.openModal({
      type: "list",
      editId: l.id,
      name: l.name,
      ltype: l.type,
      icon: l.icon,
      color: l.color,
      folderId: l.folderId,
      iconSet: true,
      colorSet: true,
    });
    return;
  }
  const t = TYPES.personalizada;
  s.openModal({ type: "list", name: "", ltype: "personalizada", icon: t.icon, color: t.color, folderId: null, autoName: true });
}

const TITLE_TRIES = 30;
const TITLE_RETRY_MS = 16;

/** Creates an empty note, shows it in the editor and focuses its title. Returns the note's id. */
export function newNote(): string {
  const loading = preloadNoteEditor();
  const id = useStore.getState().openNewNote();
  const shown = viewKey(route.note(id));
  // The title exists once the editor's code is in and the view has rendered; the focus goes to it
  // only while this note is still the one shown.
  const focusTitle = (tries: number) => {
    if (useStore.getState().view !== shown) return;
    const title = document.getElementById("note-title");
    if (title) title.focus();
    else if (tries > 0) setTimeout(() => focusTitle(tries - 1), TITLE_RETRY_MS);
  };
  loading.then(
    () => focusTitle(TITLE_TRIES),
    () => undefined,
  );
  return id;
}

/** The one-line sync status shown in navigation, menus and settings. */
export function syncStatusText(sync: SyncState | string, syncAt: number): string {
  switch (sync) {
    case "syncing":
      return "Sincronizando…";
    case "paused":
      return "Sincronización en pausa";
    case "offline":
      return "Sin conexión · se guarda en este equipo";
    case "error":
      return "No se pudo sincronizar";
    case "local":
      return "Solo en este equipo";
    default:
      return syncAt ? `Sincronizado · ${relativeTime(syncAt)}` : "Sincronizado";
  }
}

export { escapeHtml } from "../data/html";

/** Initials of a name for the avatar: first letters of its first two words, or "V". */
export function initials(name: string | null | undefined): string {
  const parts = (name ?? "Vindle").split(/\s+/).filter(Boolean).slice(0, 2);
  return parts.map((p) => (Array.from(p)[0] ?? "").toUpperCase()).join("") || "V";
}
