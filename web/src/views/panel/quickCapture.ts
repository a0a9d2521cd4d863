// The panel's side of quick capture: opening the box (its own window in the program, drawn over
// the panel in a plain browser) with the lists it may save into, and storing what comes back as
// a note or a task, confirmed by a toast that says where it went.
import { emit, isNativeShell, openQuickWindow } from "../../bridge";
import { dayKey } from "../../data/dates";
import { EV } from "../../data/floatingMessages";
import type { QuickCapturePayload, QuickOpenPayload } from "../../data/floatingMessages";
import { captureLists, DUE_TODAY_TYPES, noteHtml, noteTitle, taskTarget } from "../../data/quickCapture";
import { selectActiveLists, useStore } from "../../store";
import type { AppStore } from "../../store";
import { rootIsDark } from "./panelEvents";

/** What the box is opened with: the lists a task may go to, the first chosen, the shortcut hint. */
export function quickOpenPayload(s: Pick<AppStore, "index" | "settings">, dark: boolean): QuickOpenPayload {
  const lists = captureLists(selectActiveLists(s)).map((l) => ({ id: l.id, name: l.name }));
  return { lists, listId: lists[0]?.id ?? null, shortcut: s.settings.shortcuts.quick, dark };
}

/**
 * Opens quick capture. In the program the box's window is shown only once it has been sent its
 * lists, so it never shows the previous opening's.
 */
export async function openQuickCapture(): Promise<void> {
  const payload = quickOpenPayload(useStore.getState(), rootIsDark());
  if (!isNativeShell) {
    useStore.getState().openInPageQuick(payload);
    return;
  }
  try {
    await emit(EV.quickOpen, payload);
    await openQuickWindow();
  } catch (e) {
    console.error("No se pudo abrir la captura rápida", e);
  }
}

function saveAsNote(text: string, toast: { title: string; body: string }): void {
  const s = useStore.getState();
  s.addNote({ title: noteTitle(text), html: noteHtml(text) });
  s.toast(toast);
}

/**
 * Stores a capture (null: the box closed empty). A note keeps the text as its body and its first
 * 60 characters as its title. A task goes to the list `taskTarget` picks (the chosen one while
 * the data holds it), else it is kept as a note; tasks of most task-like lists are due today.
 */
export function saveQuickCapture(capture: QuickCapturePayload | null): void {
  const s = useStore.getState();
  s.closeInPageQuick();
  if (!capture) return;
  const { text } = capture;
  if (capture.kind === "note") {
    saveAsNote(text, { title: "Nota guardada", body: text });
    return;
  }
  const list = taskTarget(s.data.lists, selectActiveLists(s), capture.listId);
  if (!list) {
    saveAsNote(text, { title: "Guardado como nota", body: "Creá una lista para guardar tareas." });
    return;
  }
  s.addItem(list.id, text, DUE_TODAY_TYPES.includes(list.type) ? { due: dayKey() } : {});
  s.toast({ title: "Guardado en " + list.name, body: text });
}
