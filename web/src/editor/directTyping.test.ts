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
    const event = new KeyboardEvent("keypress", { charCode: ch.codePointAt(0), key: ch, bubbles: true, cancelable: true, ...init });
    taken = !editor.view.dom.dispatchEvent(event);
  }
  return taken;
}

// Key presses as WebKit reports them on the keypress, and the text a field of the program (its
// own editing) types for each: the same must land in a note.
const PRESSES: [what: string, init: KeyboardEventInit & { modifierAltGraph?: boolean }, typed: string][] = [
  ["a letter", { key: "a", charCode: 97 }, "a"],
  ["Shift and a letter", { key: "A", charCode: 65, shiftKey: true }, "A"],
  ["an accented letter of the layout", { key: "ñ", charCode: 0xf1 }, "ñ"],
  ["AltGr reported as the AltGraph modifier", { key: "@", charCode: 64, modifierAltGraph: true }, "@"],
  ["AltGr reported as Ctrl+Alt with the AltGraph modifier", { key: "€", charCode: 0x20ac, ctrlKey: true, altKey: true, modifierAltGraph: true }, "€"],
  ["a character beyond U+FFFF", { key: "😀", charCode: 0x1f600 }, "😀"],
  ["a character beyond U+FFFF reported by its code alone", { key: "Unidentified", charCode: 0x1f600 }, "😀"],
  ["a character beyond U+FFFF whose code reports its first half", { key: "😀", charCode: 0xd83d }, "😀"],
  ["a letter composed on the key of another", { key: "a", charCode: 0xe1 }, "á"],
  ["Alt and a letter", { key: "f", charCode: 102, altKey: true }, ""],
  ["Alt, Shift and a letter", { key: "F", charCode: 70, altKey: true, shiftKey: true }, ""],
  ["Ctrl+Alt and a letter", { key: "z", charCode: 122, ctrlKey: true, altKey: true }, ""],
  ["Ctrl and a letter", { key: "b", charCode: 98, ctrlKey: true }, ""],
  ["Command and a letter", { key: "b", charCode: 98, metaKey: true }, ""],
  ["Escape's control character", { key: "Escape", charCode: 27 }, ""],
  ["Delete's control character", { key: "\u007f", charCode: 127 }, ""],
  ["a C1 control character", { key: "\u0085", charCode: 0x85 }, ""],
  ["a key an input method composes", { key: "á", charCode: 0xe1, isComposing: true }, ""],
];

describe("a key press in a note types what a text field would", () => {
  it.each(PRESSES)("%s", (_, init, typed) => {
    const e = load("<p>Hola</p>");
    e.commands.setTextSelection(5);
    const event = new KeyboardEvent("keypress", { bubbles: true, cancelable: true, ...init });
    e.view.dom.dispatchEvent(event);
    expect(e.getText()).toBe(`Hola${typed}`);
  });

  it("types nothing for a shortcut or a control character over a selected block, where the editor would type its letter", () => {
    const e = load("<p>Hola</p><hr><p>chau</p>");
    for (const init of [{ key: "f", charCode: 102, altKey: true }, { key: "z", charCode: 122, ctrlKey: true, altKey: true }, { key: "Escape", charCode: 27 }]) {
      e.commands.setNodeSelection(6);
      expect(e.state.selection.toJSON().type).toBe("node");
      e.view.dom.dispatchEvent(new KeyboardEvent("keypress", { bubbles: true, cancelable: true, ...init }));
      expect(e.getHTML(), JSON.stringify(init)).toBe("<p>Hola</p><hr><p>chau</p>");
    }
  });
});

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

  it("leaves Enter, Tab and text an input method composes to the usual way", () => {
    const e = load("<p>Hola</p>");
    e.commands.setTextSelection(5);
    expect(press(e, "!")).toBe(true);
    const usual: [string, KeyboardEventInit][] = [
      ["\r", { key: "Enter" }],
      ["\t", { key: "Tab" }],
      ["a", { isComposing: true }],
    ];
    for (const [key, init] of usual) expect(press(e, key, init), JSON.stringify([key, init])).toBe(false);
    expect(e.getHTML()).toBe("<p>Hola!</p>");
  });
});
