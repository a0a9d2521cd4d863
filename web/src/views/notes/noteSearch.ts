// The notes list's search and order: a note matches when the folded query (lower case, no accents)
// is found in its folded title and text; pinned notes come first, then the latest change first.
// A note's plain text is worked out once per stored version of the note: records are replaced on
// every change, so a version seen before needs no new parse.
import type { Note } from "../../data/records";
import { foldText, htmlToReadingText } from "../../ui/text";

interface NoteText {
  /** The body as plain text, its blocks apart: a card's excerpt reads it. */
  text: string;
  /** The folded title, a space and the folded text: what a query is looked for in. */
  key: string;
}

const texts = new WeakMap<Note, NoteText>();

function textOf(n: Note): NoteText {
  let t = texts.get(n);
  if (!t) {
    const text = htmlToReadingText(n.html);
    t = { text, key: foldText(n.title + " " + text) };
    texts.set(n, t);
  }
  return t;
}

/** The note's body as plain text. */
export function noteText(n: Note): string {
  return textOf(n).text;
}

/** The notes that match the query as typed (not trimmed), pinned first, then newest first. */
export function matchingNotes(notes: readonly Note[], query: string): Note[] {
  const q = foldText(query);
  const found = q === "" ? [...notes] : notes.filter((n) => textOf(n).key.includes(q));
  return found.sort((a, b) => Number(b.pinned) - Number(a.pinned) || b.updatedAt - a.updatedAt);
}
