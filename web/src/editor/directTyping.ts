// Typing a character into a note goes straight into the document. Left to the browser, WebKit
// first runs its own editing command on the page (its undo step, caret and selection work), then
// the editor reads the changed paragraph back from the page, parses it and compares it with its
// document before its transaction: a keystroke cost the note body about twice what it costs a
// plain text field. Here the key press becomes the editor's transaction at once, through the
// text input rules as typed text would, and the editor writes the paragraph itself. What is not a
// plain character (Enter, a key with Ctrl or Command, text an input method composes) goes the
// usual way.
import { Extension } from "@tiptap/core";
import { Plugin, PluginKey } from "@tiptap/pm/state";
import type { EditorView } from "@tiptap/pm/view";

/** The character a key press types, or null when it types none the editor should take here. */
export function typedCharacter(event: Pick<KeyboardEvent, "charCode" | "ctrlKey" | "metaKey" | "altKey" | "isComposing">): string | null {
  if (event.isComposing || !event.charCode || event.metaKey || (event.ctrlKey && !event.altKey)) return null;
  const text = String.fromCharCode(event.charCode);
  return /[\r\n]/.test(text) ? null : text;
}

function typeDirectly(view: EditorView, event: KeyboardEvent): boolean {
  const text = typedCharacter(event);
  if (text === null || view.composing) return false;
  const { from, to } = view.state.selection;
  const typed = () => view.state.tr.insertText(text, from, to);
  if (!view.someProp("handleTextInput", (f) => f(view, from, to, text, typed))) {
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
