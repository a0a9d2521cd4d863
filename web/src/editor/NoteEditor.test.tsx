// @vitest-environment jsdom
import type { Editor } from "@tiptap/core";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { openExternal } from "../bridge";
import type { Note } from "../data/records";
import { makeNote } from "../views/testing/fixtures";
import { NoteEditor, type NoteEditorProps } from "./NoteEditor";
import { flushPendingEdits } from "./pendingEdits";

vi.mock("../bridge", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../bridge")>()),
  openExternal: vi.fn(() => Promise.resolve()),
}));

const STORED = "<p>Hola</p>";

function props(note: Note | undefined, over: Partial<NoteEditorProps> = {}): NoteEditorProps {
  return {
    id: "n1",
    note,
    list: null,
    onUpdate: vi.fn(),
    onBack: vi.fn(),
    onClose: vi.fn(),
    onMore: vi.fn(),
    onPickList: vi.fn(),
    ...over,
  };
}

function mount(note: Note | undefined = makeNote({ id: "n1", html: STORED })) {
  const p = props(note);
  const view = render(<NoteEditor {...p} />);
  const dom = view.container.querySelector<HTMLElement & { editor?: Editor }>(".ProseMirror");
  return {
    ...view,
    onUpdate: p.onUpdate as ReturnType<typeof vi.fn>,
    editor: dom?.editor as Editor,
    /** The owner's store changed the note. */
    update: (next: Note | undefined) => view.rerender(<NoteEditor {...p} note={next} />),
  };
}

/** Types at the end of the last paragraph, as a keystroke would, without moving the focus. */
function type(editor: Editor, text: string) {
  act(() => {
    editor.commands.insertContentAt(editor.state.doc.content.size - 1, text);
  });
}

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  cleanup();
  vi.runOnlyPendingTimers();
  vi.useRealTimers();
  vi.mocked(openExternal).mockClear();
});

describe("NoteEditor body save", () => {
  it("writes the body once the editor has been quiet for 400 ms, and shows it is saving until then", () => {
    const { editor, onUpdate } = mount();
    expect(screen.getByText("Guardado")).toBeTruthy();
    type(editor, " a");
    act(() => vi.advanceTimersByTime(300));
    type(editor, "b");
    expect(screen.getByText("Guardando…")).toBeTruthy();
    act(() => vi.advanceTimersByTime(399));
    expect(onUpdate).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(1));
    expect(onUpdate.mock.calls).toEqual([[{ html: "<p>Hola ab</p>" }]]);
    expect(screen.getByText("Guardado")).toBeTruthy();
  });

  it("writes a waiting edit at once when the note is left, and nothing after", () => {
    const { editor, onUpdate, unmount } = mount();
    type(editor, "!");
    act(() => vi.advanceTimersByTime(100));
    unmount();
    expect(onUpdate.mock.calls).toEqual([[{ html: "<p>Hola!</p>" }]]);
    act(() => vi.advanceTimersByTime(1000));
    expect(onUpdate).toHaveBeenCalledTimes(1);
  });

  it("leaving after the save has run writes nothing more", () => {
    const { editor, onUpdate, unmount, update } = mount();
    type(editor, "!");
    act(() => vi.advanceTimersByTime(400));
    update(makeNote({ id: "n1", html: "<p>Hola!</p>" }));
    unmount();
    expect(onUpdate).toHaveBeenCalledTimes(1);
  });

  it("a synced change that arrived while focused is not overwritten when the note is left untouched", () => {
    const { editor, onUpdate, unmount, update } = mount();
    act(() => editor.view.focus());
    expect(editor.isFocused).toBe(true);
    update(makeNote({ id: "n1", html: "<p>Desde el otro equipo</p>" }));
    // Not shown while the editor has focus ...
    expect(editor.getHTML()).toBe(STORED);
    unmount();
    // ... and not written back over the synced body on the way out.
    expect(onUpdate).not.toHaveBeenCalled();
  });

  it("a local edit made after a held-back sync is saved over it", () => {
    const { editor, onUpdate, update } = mount();
    act(() => editor.view.focus());
    update(makeNote({ id: "n1", html: "<p>Desde el otro equipo</p>" }));
    type(editor, "!");
    act(() => vi.advanceTimersByTime(400));
    expect(onUpdate.mock.calls).toEqual([[{ html: "<p>Hola!</p>" }]]);
  });

  it("shows a synced change at once while the editor has no focus, without saving it back", () => {
    const { editor, onUpdate, unmount, update } = mount();
    update(makeNote({ id: "n1", html: "<p>Desde el <strong>otro</strong> equipo</p>" }));
    expect(editor.getHTML()).toBe("<p>Desde el <strong>otro</strong> equipo</p>");
    act(() => vi.advanceTimersByTime(1000));
    unmount();
    expect(onUpdate).not.toHaveBeenCalled();
  });

  it("holds a synced change back while an edit of its own waits, even without focus", () => {
    const { editor, onUpdate, update } = mount();
    type(editor, "!");
    expect(editor.isFocused).toBe(false);
    update(makeNote({ id: "n1", html: "<p>Desde el otro equipo</p>" }));
    expect(editor.getHTML()).toBe("<p>Hola!</p>");
    act(() => vi.advanceTimersByTime(400));
    expect(onUpdate.mock.calls).toEqual([[{ html: "<p>Hola!</p>" }]]);
  });

  it("a note deleted while an edit waits renders nothing and still receives the edit", () => {
    const { editor, onUpdate, container, update, unmount } = mount();
    type(editor, "!");
    update(makeNote({ id: "n1", html: STORED, deleted: true }));
    expect(container.innerHTML).toBe("");
    unmount();
    expect(onUpdate.mock.calls).toEqual([[{ html: "<p>Hola!</p>" }]]);
  });

  it("a note that no longer exists receives nothing", () => {
    const { editor, onUpdate, update, unmount } = mount();
    type(editor, "!");
    update(undefined);
    unmount();
    act(() => vi.advanceTimersByTime(1000));
    expect(onUpdate).not.toHaveBeenCalled();
  });

  it("renders nothing for a missing note", () => {
    const { container } = render(<NoteEditor {...props(undefined)} />);
    expect(container.innerHTML).toBe("");
  });
});

describe("NoteEditor title and links", () => {
  it("keeps the title in the field while it is typed and writes it once the field has been quiet for 400 ms", () => {
    const { onUpdate } = mount();
    const title = screen.getByLabelText<HTMLInputElement>("Título de la nota");
    fireEvent.change(title, { target: { value: "Com" } });
    act(() => vi.advanceTimersByTime(300));
    fireEvent.change(title, { target: { value: "Compras" } });
    expect(title.value).toBe("Compras");
    expect(screen.queryByText("Guardando…"), "a title edit does not show the body's saving state").toBeNull();
    act(() => vi.advanceTimersByTime(399));
    expect(onUpdate).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(1));
    expect(onUpdate.mock.calls).toEqual([[{ title: "Compras" }]]);
  });

  it.each([
    ["the note is left", (v: ReturnType<typeof mount>) => v.unmount()],
    ["the program quits", () => act(() => flushPendingEdits())],
  ])("writes a waiting title at once when %s", (_, finish) => {
    const view = mount();
    fireEvent.change(screen.getByLabelText("Título de la nota"), { target: { value: "Compras" } });
    finish(view);
    expect(view.onUpdate.mock.calls).toEqual([[{ title: "Compras" }]]);
    act(() => vi.advanceTimersByTime(1000));
    expect(view.onUpdate).toHaveBeenCalledTimes(1);
  });

  it("shows a title stored elsewhere unless a title edit of its own waits", () => {
    const { onUpdate, update } = mount(makeNote({ id: "n1", title: "Plan", html: STORED }));
    const title = screen.getByLabelText<HTMLInputElement>("Título de la nota");
    update(makeNote({ id: "n1", title: "Plan del otro equipo", html: STORED }));
    expect(title.value).toBe("Plan del otro equipo");
    fireEvent.change(title, { target: { value: "Mi plan" } });
    update(makeNote({ id: "n1", title: "Otra vez", html: STORED }));
    expect(title.value).toBe("Mi plan");
    act(() => vi.advanceTimersByTime(400));
    expect(onUpdate.mock.calls).toEqual([[{ title: "Mi plan" }]]);
  });

  it("Enter in the title moves to the start of the body", () => {
    const { editor } = mount();
    const title = screen.getByLabelText("Título de la nota");
    const enter = fireEvent.keyDown(title, { key: "Enter" });
    expect(enter).toBe(false);
    act(() => vi.advanceTimersByTime(20));
    expect(editor.isFocused).toBe(true);
    expect(editor.state.selection.from).toBe(1);
  });

  it.each([
    ["Ctrl-click", { ctrlKey: true }, ["https://ejemplo.org/"]],
    ["Cmd-click", { metaKey: true }, ["https://ejemplo.org/"]],
    ["plain click", {}, null],
  ] as const)("%s on a link", (_, keys, opened) => {
    mount(makeNote({ id: "n1", html: '<p>ver <a href="https://ejemplo.org/">esto</a></p>' }));
    fireEvent.click(screen.getByText("esto"), keys);
    expect(vi.mocked(openExternal).mock.calls).toEqual(opened ? [opened] : []);
  });

  it("Ctrl-click does not hand an address of another scheme to the system", () => {
    mount(makeNote({ id: "n1", html: '<p><a href="ftp://ejemplo.org/x">esto</a></p>' }));
    fireEvent.click(screen.getByText("esto"), { ctrlKey: true });
    expect(openExternal).not.toHaveBeenCalled();
  });
});

describe("NoteEditor and the flush on quit", () => {
  it("flushPendingEdits writes a waiting edit at once and ends the saving state", () => {
    const { editor, onUpdate, unmount } = mount();
    flushPendingEdits();
    expect(onUpdate).not.toHaveBeenCalled();
    type(editor, "!");
    act(() => flushPendingEdits());
    expect(onUpdate.mock.calls).toEqual([[{ html: "<p>Hola!</p>" }]]);
    expect(screen.getByText("Guardado")).toBeTruthy();
    act(() => vi.advanceTimersByTime(1000));
    unmount();
    flushPendingEdits();
    expect(onUpdate).toHaveBeenCalledTimes(1);
  });
});
