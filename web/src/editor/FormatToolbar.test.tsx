// @vitest-environment jsdom
import { Editor } from "@tiptap/core";
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { NOTE_EXTENSIONS } from "./extensions";
import { FormatToolbar } from "./FormatToolbar";

let editor: Editor;

afterEach(() => {
  cleanup();
  editor.destroy();
});

/** A toolbar over an editor holding `html`, with the text from..to selected. */
function mount(html: string, from: number, to = from) {
  editor = new Editor({ element: document.createElement("div"), extensions: NOTE_EXTENSIONS, content: html });
  editor.commands.setTextSelection({ from, to });
  render(<FormatToolbar editor={editor} />);
}

const press = (label: string) => fireEvent.click(screen.getByRole("button", { name: label }));

describe("FormatToolbar", () => {
  it("offers its buttons in order, with separators, and keeps the editor's focus on press", () => {
    mount("<p>hola</p>", 1);
    const bar = screen.getByRole("toolbar", { name: "Formato de texto" });
    expect(within(bar).getAllByRole("button").map((b) => b.getAttribute("aria-label"))).toEqual([
      "Título", "Subtítulo", "Negrita", "Cursiva", "Subrayado", "Tachado", "Resaltar",
      "Lista con viñetas", "Lista numerada", "Lista de tareas", "Enlace", "Más formatos",
    ]);
    expect(bar.querySelectorAll(".tb-sep")).toHaveLength(3);
    expect(screen.getByRole("button", { name: "Resaltar" }).className).toBe("hl");
    expect(fireEvent.mouseDown(screen.getByRole("button", { name: "Negrita" }))).toBe(false);
  });

  it.each([
    ["Título", "<h2>hola</h2>"],
    ["Subtítulo", "<h3>hola</h3>"],
    ["Negrita", "<p><strong>hola</strong></p>"],
    ["Resaltar", "<p><mark>hola</mark></p>"],
    ["Lista numerada", "<ol><li><p>hola</p></li></ol>"],
  ])("%s formats the selection and shows as pressed", (label, html) => {
    mount("<p>hola</p>", 1, 5);
    expect(screen.getByRole("button", { name: label }).getAttribute("aria-pressed")).toBe("false");
    press(label);
    expect(editor.getHTML()).toBe(html);
    expect(screen.getByRole("button", { name: label }).getAttribute("aria-pressed")).toBe("true");
  });

  it("links the selection to an address typed without a scheme", () => {
    mount("<p>ver esto</p>", 5, 9);
    press("Enlace");
    const input = screen.getByLabelText("Dirección del enlace") as HTMLInputElement;
    expect(input.value).toBe("");
    expect(input.placeholder).toBe("https://");
    fireEvent.change(input, { target: { value: "  ejemplo.org/a " } });
    fireEvent.click(screen.getByRole("button", { name: "Aplicar" }));
    expect(editor.getHTML()).toBe(
      '<p>ver <a target="_blank" rel="noopener noreferrer nofollow" href="https://ejemplo.org/a">esto</a></p>',
    );
    expect(screen.queryByLabelText("Dirección del enlace")).toBeNull();
  });

  it("edits the whole link under the cursor, and an empty address removes it", () => {
    mount('<p>ver <a href="http://viejo.org">esto</a></p>', 7);
    expect(screen.getByRole("button", { name: "Enlace" }).getAttribute("aria-pressed")).toBe("true");
    press("Enlace");
    const input = screen.getByLabelText("Dirección del enlace") as HTMLInputElement;
    expect(input.value).toBe("http://viejo.org");
    fireEvent.change(input, { target: { value: "http://nuevo.org" } });
    fireEvent.submit(input.form!);
    expect(editor.getHTML()).toContain('href="http://nuevo.org">esto</a>');

    editor.commands.setTextSelection(7);
    press("Enlace");
    fireEvent.change(screen.getByLabelText("Dirección del enlace"), { target: { value: "   " } });
    fireEvent.click(screen.getByRole("button", { name: "Aplicar" }));
    expect(editor.getHTML()).toBe("<p>ver esto</p>");
  });

  it.each([
    ["Escape", (input: HTMLElement) => fireEvent.keyDown(input, { key: "Escape" })],
    ["Cancelar", () => fireEvent.click(screen.getByRole("button", { name: "Cancelar" }))],
  ])("%s closes the link form without linking", (_, close) => {
    mount("<p>hola</p>", 1, 5);
    press("Enlace");
    const input = screen.getByLabelText("Dirección del enlace");
    fireEvent.change(input, { target: { value: "ejemplo.org" } });
    close(input);
    expect(screen.queryByLabelText("Dirección del enlace")).toBeNull();
    expect(editor.getHTML()).toBe("<p>hola</p>");
  });

  it.each([
    ["Cita", "<p>hola</p>", "<blockquote><p>hola</p></blockquote>"],
    ["Bloque de código", "<p>hola</p>", "<pre><code>hola</code></pre>"],
    ["Quitar formato", "<h2><strong>hola</strong> <mark>y</mark></h2>", "<p>hola y</p>"],
  ])("the more row's %s applies and closes the row", (text, before, html) => {
    mount(before, 1, 7);
    press("Más formatos");
    expect(screen.getByRole("button", { name: "Más formatos" }).getAttribute("aria-pressed")).toBe("true");
    const button = screen.getByRole("button", { name: text });
    expect(fireEvent.mouseDown(button)).toBe(false);
    act(() => {
      fireEvent.click(button);
    });
    expect(editor.getHTML()).toBe(html);
    expect(screen.queryByRole("button", { name: text })).toBeNull();
  });

  it("the more row's dividing line inserts a rule", () => {
    mount("<p>hola</p>", 5);
    press("Más formatos");
    press("Línea divisoria");
    expect(editor.getHTML()).toBe("<p>hola</p><hr><p></p>");
  });
});
