// @vitest-environment jsdom
// A plain key press in a note becomes the editor's own transaction: the character lands at the
// caret (replacing a selection, with the marks in force), the text input rules still apply, one
// undo step takes back a run of typing, and what is not a plain character is left to the usual way.
import { Editor } from "@tiptap/core";
import { afterEach, describe, expect, it } from "vitest";
import { NOTE_EXTENSIONS } from "./extensions";

const editors: Editor[] = [];
afterEach(() => {
  editors.splice(0).forEach((e) => e.destroy());
});

function load(html: string): Editor {
  const element = document.createElement("div");
  document.body.append(element);
  const e = new Editor({ element, extensions: NOTE_EXTENSIONS, content: html });
  editors.push(e);
  return e;
}

/** Presses keys on the editor as a keyboard does; returns whether the last press was taken. */
function press(editor: Editor, text: string, init: KeyboardEventInit = {}): boolean {
  let taken = false;
  for (const ch of text) {
    const event = new KeyboardEvent("keypress", { charCode: ch.charCodeAt(0), key: ch, bubbles: true, cancelable: true, ...init });
    taken = !editor.view.dom.dispatchEvent(event);
  }
  return taken;
}

describe("typing in a note", () => {
  it("puts each character at the caret, replacing a selection and keeping the marks in force", () => {
    const e = load("<p>Hola mundo</p>");
    e.commands.setTextSelection(6);
    expect(press(e, "lindo ")).toBe(true);
    expect(e.getHTML()).toBe("<p>Hola lindo mundo</p>");
    e.commands.setTextSelection({ from: 12, to: 17 });
    press(e, "gente");
    expect(e.getHTML()).toBe("<p>Hola lindo gente</p>");
    e.commands.toggleBold();
    press(e, "!");
    expect(e.getHTML()).toBe("<p>Hola lindo gente<strong>!</strong></p>");
  });

  it("applies the text input rules as it types", () => {
    const e = load("<p></p>");
    e.commands.setTextSelection(1);
    press(e, "- lista");
    expect(e.getHTML()).toBe("<ul><li><p>lista</p></li></ul>");
  });

  it("takes back a run of typing in one undo step", () => {
    const e = load("<p>Hola</p>");
    e.commands.setTextSelection(5);
    press(e, " che");
    expect(e.getHTML()).toBe("<p>Hola che</p>");
    e.commands.undo();
    expect(e.getHTML()).toBe("<p>Hola</p>");
  });

  it("leaves Enter, shortcuts and text an input method composes to the usual way", () => {
    const e = load("<p>Hola</p>");
    e.commands.setTextSelection(5);
    expect(press(e, "!")).toBe(true);
    const usual: [string, KeyboardEventInit][] = [
      ["\r", {}],
      ["b", { ctrlKey: true }],
      ["b", { metaKey: true }],
      ["a", { isComposing: true }],
    ];
    for (const [key, init] of usual) expect(press(e, key, init), JSON.stringify([key, init])).toBe(false);
    expect(e.getHTML()).toBe("<p>Hola!</p>");
  });
});
