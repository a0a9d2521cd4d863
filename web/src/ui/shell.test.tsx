// @vitest-environment jsdom
import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useStore } from "../store";
import { resetPageStore, seedPageStore } from "../store/testing";
import { makeList } from "../views/testing/fixtures";
import { preloadNoteEditor } from "../editor/LazyNoteEditor";
import { Avatar } from "./Avatar";
import { escapeHtml, initials, newNote, openListModal, openPalette, openPopover, syncStatusText } from "./shell";

vi.mock("../editor/LazyNoteEditor", () => ({ preloadNoteEditor: vi.fn(() => Promise.resolve()) }));

afterEach(() => {
  cleanup();
  resetPageStore();
});

function el(left: number, top: number, bottom: number): Element {
  const e = document.createElement("button");
  e.getBoundingClientRect = () => ({ left, top, bottom, right: left + 10, width: 10, height: bottom - top, x: left, y: top, toJSON: () => ({}) });
  return e;
}

describe("syncStatusText", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 2, 5, 12, 0));
  });
  afterEach(() => vi.useRealTimers());

  it.each([
    ["syncing", 0, "Sincronizando…"],
    ["paused", 0, "Sincronización en pausa"],
    ["offline", 0, "Sin conexión · se guarda en este equipo"],
    ["error", 0, "No se pudo sincronizar"],
    ["local", 0, "Solo en este equipo"],
    ["ok", 0, "Sincronizado"],
  ])("%s → %s", (sync, at, want) => expect(syncStatusText(sync, at)).toBe(want));

  it("tells how long ago the last sync was", () => {
    expect(syncStatusText("ok", Date.now() - 5 * 60_000)).toBe("Sincronizado · hace 5 min");
  });
});

describe("escapeHtml and initials", () => {
  it("escapes the five special characters", () => {
    expect(escapeHtml(`<a href="x">Tom & 'Jerry'</a>`)).toBe("&lt;a href=&quot;x&quot;&gt;Tom &amp; &#39;Jerry&#39;&lt;/a&gt;");
  });
  it.each([
    [undefined, "V"],
    ["", "V"],
    ["   ", "V"],
    ["lucía fernández gómez", "LF"],
    ["  ana  ", "A"],
  ])("initials of %j → %s", (name, want) => expect(initials(name)).toBe(want));
});

describe("Avatar", () => {
  it("shows the account picture, else the initials, else V", () => {
    const { rerender, container } = render(<Avatar />);
    expect(container.textContent).toBe("V");
    seedPageStore({ account: { name: "Ana Gómez Paz", email: "" } });
    rerender(<Avatar big />);
    expect(container.querySelector(".avatar.lg")?.textContent).toBe("AG");
    seedPageStore({ account: { name: "Ana", email: "", picture: "https://example.invalid/p.png" } });
    rerender(<Avatar />);
    const img = container.querySelector("img")!;
    expect(img.getAttribute("src")).toBe("https://example.invalid/p.png");
    expect(img.getAttribute("referrerpolicy")).toBe("no-referrer");
    expect(screen.queryByText("A")).toBeNull();
  });
});

describe("popovers, palette and list modal", () => {
  it("opens a popover below its element and closes it on a second click", () => {
    const a = el(100, 40, 74);
    openPopover("add", a);
    expect(useStore.getState().pop).toEqual({ type: "add", id: null, x: 100, y: 80, ay: 40 });
    openPopover("add", a);
    expect(useStore.getState().pop).toBeNull();
    openPopover("noteMore", a, "n1");
    openPopover("noteMore", el(5, 10, 20), "n2");
    expect(useStore.getState().pop).toEqual({ type: "noteMore", id: "n2", x: 5, y: 26, ay: 10 });
  });

  it("opens the palette in the panel outside the program", () => {
    seedPageStore({ pop: { type: "add", id: null, x: 0, y: 0, ay: 0 } });
    openPalette();
    expect(useStore.getState()).toMatchObject({ palette: { q: "", i: 0 }, pop: null });
  });

  it("opens the list modal for a new list or an existing one, and ignores an unknown id", () => {
    const l = makeList({ id: "l1", name: "Casa", type: "rutinas", icon: "home", color: "verde", folderId: "f1" });
    seedPageStore({ data: { folders: {}, lists: { l1: l }, items: {}, notes: {} }, palette: { q: "x", i: 0 } });
    openListModal("nope");
    expect(useStore.getState().modal).toBeNull();
    openListModal("l1");
    expect(useStore.getState().modal).toEqual({
      type: "list", editId: "l1", name: "Casa", ltype: "rutinas", icon: "home", color: "verde", folderId: "f1", iconSet: true, colorSet: true,
    });
    expect(useStore.getState().palette).toBeNull();
    openListModal();
    expect(useStore.getState().modal).toEqual({
      type: "list", name: "", ltype: "personalizada", icon: "sparkles", color: "gris", folderId: null, autoName: true,
    });
  });

  it("creates a note, shows it and focuses its title once the editor's code is in", async () => {
    let loaded!: () => void;
    vi.mocked(preloadNoteEditor).mockReturnValueOnce(new Promise((ok) => (loaded = () => ok({} as never))));
    vi.useFakeTimers();
    seedPageStore({ hidden: true, collapsed: true, palette: { q: "", i: 0 } });
    const id = newNote();
    expect(useStore.getState()).toMatchObject({ view: `note:${id}`, hidden: false, collapsed: false, palette: null, pop: null });
    expect(useStore.getState().data.notes[id]).toBeDefined();
    const title = document.createElement("input");
    title.id = "note-title";
    document.body.appendChild(title);
    await vi.advanceTimersByTimeAsync(500);
    expect(document.activeElement).not.toBe(title);
    // The code comes in; the view renders the title a moment later.
    title.remove();
    loaded();
    await vi.advanceTimersByTimeAsync(20);
    document.body.appendChild(title);
    await vi.advanceTimersByTimeAsync(16);
    expect(document.activeElement).toBe(title);
    title.remove();
    vi.useRealTimers();
  });

  it("leaves the focus alone when another view opened before the title showed", async () => {
    vi.useFakeTimers();
    const title = document.createElement("input");
    title.id = "note-title";
    newNote();
    useStore.getState().go({ kind: "today" });
    document.body.appendChild(title);
    await vi.advanceTimersByTimeAsync(100);
    expect(document.activeElement).not.toBe(title);
    title.remove();
    vi.useRealTimers();
  });
});
