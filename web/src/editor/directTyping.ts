// Typing a character into a note goes straight into the document. Left to the browser, WebKit
// first runs its own editing command on the page (its undo step, caret and selection work), then
// the editor reads the changed paragraph back from the page, parses it and compares it with its
// document before its transaction: a keystroke cost the note body about twice what it costs a
// plain text field. Here the key press becomes the editor's transaction at once, through the
// text input rules as typed text would, and the editor writes the paragraph itself.
//
// It takes only the key presses whose text the browser's own editing would insert, and inserts
// that same text: one character (a whole one, beyond U+FFFF too), typed with no modifier but Shift
// or AltGr. A key with Ctrl, Alt or Command is a shortcut and a control character is no text: they
// type nothing, as in any text field of the program, and the press is kept from the editor's own
// fallback, which would type its character. AltGr is told apart by the AltGraph modifier state,
// whatever the Ctrl and Alt flags say on the setup at hand. Enter and Tab (which the editor's keys
// and the browser handle) and what an input method composes (dead keys among them) go the usual way.
import { Extension } from "@tiptap/core";
import { Plugin, PluginKey } from "@tiptap/pm/state";
import type { EditorView } from "@tiptap/pm/view";

export type KeyPress = Pick<KeyboardEvent, "key" | "charCode" | "ctrlKey" | "metaKey" | "altKey" | "isComposing" | "getModifierState">;

/** What a key press does in a note: types `type`, types nothing, or is left to the usual way. */
export type KeyPressRole = { type: string } | "nothing" | "usual";

export function keyPressRole(event: KeyPress): KeyPressRole {
  if (event.isComposing) return "usual";
  const text = pressedText(event);
  if (text === "\r" || text === "\n" || text === "\t") return "usual";
  if (event.metaKey || ((event.ctrlKey || event.altKey) && !event.getModifierState("AltGraph"))) return "nothing";
  if (text === null || /\p{Cc}/u.test(text)) return "nothing";
  return { type: text };
}

/**
 * The one character the press carries, or null. WebKit reports it whole in `charCode`, and `key`
 * names the key (a composed "á" comes on the key "a"); a browser that reports only the first half
 * of a character beyond U+FFFF there has it whole in `key`.
 */
function pressedText(event: KeyPress): string | null {
  const code = event.charCode;
  if (!code) return null;
  const firstHalf = code >= 0xd800 && code <= 0xdbff;
  return firstHalf && event.key.charCodeAt(0) === code ? event.key : String.fromCodePoint(code);
}

function typeDirectly(view: EditorView, event: KeyboardEvent): boolean {
  const role = keyPressRole(event);
  if (role === "nothing") return true;
  if (role === "usual" || view.composing) return false;
  const { from, to } = view.state.selection;
  const typed = () => view.state.tr.insertText(role.type, from, to);
  if (!view.someProp("handleTextInput", (f) => f(view, from, to, role.type, typed))) {
    view.dispatch(typed().scrollIntoView());
  }
  return true;
}

export const DirectTyping = Extension.create({
  name: "directTyping",
  addProseMirrorPlugins() {
    return [new Plugin({ key: new PluginKey("directTyping"), props: { handleKeyPress: typeDirectly } })];
  },
});
