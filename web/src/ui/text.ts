// Text helpers shared by the views: shortcut display, search folding and plain text of note HTML.
import { isMac } from "../bridge";

const MAC_KEYS: Record<string, string> = { Ctrl: "⌘", Alt: "⌥", Shift: "⇧" };

/** The parts of a shortcut text as a person reads them on this host. */
export function comboKeys(combo: string, mac: boolean = isMac): string[] {
  const parts = combo.split("+");
  return mac ? parts.map((p) => MAC_KEYS[p] ?? p) : parts;
}

/** A shortcut text such as "Ctrl+Alt+N" as shown: "Ctrl + Alt + N", or "⌘⌥N" on a Mac. */
export function formatCombo(combo: string, mac: boolean = isMac): string {
  return comboKeys(combo, mac).join(mac ? "" : " + ");
}

/** The search key of a text: lower case without accents ("Canción" → "cancion"). */
export function foldText(text: string): string {
  return text.toLowerCase().normalize("NFD").replace(/[\u0300-\u036f]/g, "");
}

/**
 * The plain text of a fragment of note HTML. The fragment is parsed into a template's inert
 * content: no script runs, no handler fires and no image or other resource is fetched.
 */
export function htmlToText(html: string): string {
  if (!html) return "";
  const t = document.createElement("template");
  t.innerHTML = html;
  return t.content.textContent ?? "";
}

// The elements that end a line for a reader: the note editor's blocks (paragraphs, headings,
// lists and their items, task items, quotes, code blocks, rules) and its line break.
const LINE_ENDS = "p, h1, h2, h3, h4, h5, h6, li, ul, ol, blockquote, pre, div, br, hr, table, tr, td, th";

/**
 * The plain text of note HTML as a line of reading: like `htmlToText`, but where a block ends the
 * words stay apart ("<p>sábado.</p><p>Comprar</p>" reads "sábado. Comprar"), runs of white space
 * are one space and the ends are trimmed. Marks inside a word (bold, a link) add nothing.
 */
export function htmlToReadingText(html: string): string {
  if (!html) return "";
  const t = document.createElement("template");
  t.innerHTML = html;
  for (const el of t.content.querySelectorAll(LINE_ENDS)) {
    el.before(" ");
    el.after(" ");
  }
  return (t.content.textContent ?? "").replace(/\s+/g, " ").trim();
}
