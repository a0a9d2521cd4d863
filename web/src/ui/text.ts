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
