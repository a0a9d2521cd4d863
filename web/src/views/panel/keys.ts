// Keys pressed while the panel window has the focus: recording a shortcut, Escape closing one
// overlay per press, and the search and collapse shortcuts. Also the shortcut text of a key event,
// which recording stores and the shortcuts compare against.
import type { ReadonlyStore } from "../../store";
import { openPalette } from "../../ui/shell";
import { formatCombo } from "../../ui/text";

/** What these rules read of a keyboard event. */
export interface KeyLike {
  key: string;
  code: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
}

export interface KeyEventLike extends KeyLike {
  preventDefault(): void;
  stopPropagation(): void;
}

const MODIFIERS = new Set(["Control", "Meta", "Alt", "Shift"]);

function keyName(e: KeyLike): string {
  // Letters and digits by their place on the keyboard, so the layout and Shift do not change them.
  if (e.code.startsWith("Key") && e.code.length > 3) return e.code.slice(3);
  if (e.code.startsWith("Digit") && e.code.length > 5) return e.code.slice(5);
  if (e.code === "Backslash") return "\\";
  return Array.from(e.key).length === 1 ? e.key.toUpperCase() : e.key;
}

/**
 * The shortcut text of a key event: "Ctrl", "Alt" and "Shift" as held (Command counts as Ctrl),
 * then the key, joined by "+"; null when the key is itself a modifier.
 */
export function comboFromKeyEvent(e: KeyLike): string | null {
  if (MODIFIERS.has(e.key)) return null;
  const parts: string[] = [];
  if (e.ctrlKey || e.metaKey) parts.push("Ctrl");
  if (e.altKey) parts.push("Alt");
  if (e.shiftKey) parts.push("Shift");
  parts.push(keyName(e));
  return parts.join("+");
}

function record(e: KeyEventLike, store: ReadonlyStore): void {
  const s = store.getState();
  const name = s.recording;
  if (!name) return;
  if (e.key === "Escape") {
    s.stopRecording();
    return;
  }
  const combo = comboFromKeyEvent(e);
  if (combo === null) return;
  if (!e.ctrlKey && !e.metaKey && !e.altKey) {
    s.toast("El atajo tiene que incluir Ctrl o Alt");
    return;
  }
  s.saveShortcut(name, combo);
  s.toast("Nuevo atajo: " + formatCombo(combo));
}

/**
 * One key press in the panel. While a shortcut is recorded every key is swallowed (no field and
 * no other listener sees it). Escape closes the palette, else the popover, else the modal, else
 * the item sheet; the in-panel quick capture closes itself. In the panel proper (stage "app") the
 * search shortcut opens the palette and the collapse shortcut folds or unfolds the panel.
 */
export function handlePanelKey(e: KeyEventLike, store: ReadonlyStore, openSearch: () => void = openPalette): void {
  const s = store.getState();
  if (s.recording) {
    e.preventDefault();
    e.stopPropagation();
    record(e, store);
    return;
  }
  if (e.key === "Escape") {
    if (!s.inPageQuick) s.closeTopmost();
    return;
  }
  if (s.stage !== "app") return;
  const combo = comboFromKeyEvent(e);
  if (combo === null) return;
  if (combo === s.settings.shortcuts.search) {
    e.preventDefault();
    openSearch();
  } else if (combo === s.settings.shortcuts.collapse) {
    e.preventDefault();
    s.toggleCollapsed();
  }
}
