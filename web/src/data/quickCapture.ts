// What quick capture hands over and what it becomes: the box's answer, the lists it offers, the
// list a captured task goes to, and the title and body of a note made from one line of text.
import type { ListType } from "./constants";
import { escapeHtml } from "./html";
import type { QuickCapturePayload, QuickKind, QuickList } from "./floatingMessages";
import type { List } from "./records";

/** The types of list the box offers for a task. */
export const CAPTURE_TYPES: readonly ListType[] = ["tareas", "trabajos", "personalizada", "recordatorios", "cobros"];

/** The types whose captured tasks are due today (other types may give a due day of their own). */
export const DUE_TODAY_TYPES: readonly ListType[] = ["tareas", "trabajos", "personalizada", "cobros"];

/** The active lists (in their order) that the box offers. */
export function captureLists(active: readonly List[]): List[] {
  return active.filter((l) => CAPTURE_TYPES.includes(l.type));
}

/**
 * The list a captured task goes to, or null when there is none (it becomes a note). No list
 * chosen: the first active list. The chosen list while the data holds its record, even when it
 * was moved to the trash after the box opened (the user picked it, and it can be restored with
 * the task in it). A chosen list whose record is gone: the first list the box would offer, else
 * the first active list.
 */
export function taskTarget(lists: Readonly<Record<string, List>>, active: readonly List[], listId: string | null): List | null {
  if (listId === null) return active[0] ?? null;
  if (Object.prototype.hasOwnProperty.call(lists, listId)) return lists[listId];
  return captureLists(active)[0] ?? active[0] ?? null;
}

/** A note's title from captured text is at most this many UTF-16 code units. */
export const NOTE_TITLE_UNITS = 60;

function isHighSurrogate(code: number): boolean {
  return code >= 0xd800 && code <= 0xdbff;
}

/**
 * The first 60 UTF-16 code units of the text. A cut that would split a surrogate pair stops
 * before it: half a character is not text, and the settings file refuses it.
 */
export function noteTitle(text: string): string {
  if (text.length <= NOTE_TITLE_UNITS) return text;
  const end = isHighSurrogate(text.charCodeAt(NOTE_TITLE_UNITS - 1)) ? NOTE_TITLE_UNITS - 1 : NOTE_TITLE_UNITS;
  return text.slice(0, end);
}

/** The body of a note made from captured text: the text, escaped, in one paragraph. */
export function noteHtml(text: string): string {
  return `<p>${escapeHtml(text)}</p>`;
}

/** The list the box shows as chosen: the chosen one when it is offered, else the first offered. */
export function shownListId(lists: readonly QuickList[], chosen: string | null): string | null {
  if (chosen !== null && lists.some((l) => l.id === chosen)) return chosen;
  return lists[0]?.id ?? null;
}

/** The box's answer to Enter, or null when the text is blank (Enter then does nothing). */
export function captureFrom(kind: QuickKind, text: string, lists: readonly QuickList[], chosen: string | null): QuickCapturePayload | null {
  const t = text.trim();
  if (!t) return null;
  return { kind, text: t, listId: shownListId(lists, chosen) };
}

/** What the box holds between openings: the mode, the typed text and the chosen list. */
export interface QuickDraft {
  mode: QuickKind;
  text: string;
  chosen: string | null;
}

/**
 * The box as an opening shows it. Enter and Escape empty the text, so text still there was left by
 * a box that hid on losing the focus: the person comes back to it, with the mode and the list they
 * chose (while that list is still offered). An empty box starts over from the opening's lists.
 */
export function reopenedDraft(kept: QuickDraft, lists: readonly QuickList[], listId: string | null): QuickDraft {
  if (kept.text !== "") {
    const offered = kept.chosen !== null && lists.some((l) => l.id === kept.chosen);
    return { mode: kept.mode, text: kept.text, chosen: offered ? kept.chosen : listId };
  }
  return { mode: lists.length > 0 ? "task" : "note", text: "", chosen: listId };
}
