// What quick capture hands over and what a captured note becomes: the box's answer, and the
// title and body of a note made from one line of text.
import { escapeHtml } from "./html";
import type { QuickCapturePayload, QuickKind, QuickList } from "./floatingMessages";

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
