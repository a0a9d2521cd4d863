// @vitest-environment jsdom
import { act, fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { Note } from "../../data/records";
import { useStore } from "../../store";
import { seedPageStore } from "../../store/testing";
import { renderTestsAt } from "../testing/viewClock";
import { byId, makeList, makeNote } from "../testing/fixtures";
import { NotesView } from "./NotesView";

vi.mock("../../editor/LazyNoteEditor", () => ({ preloadNoteEditor: vi.fn(() => Promise.resolve()) }));

const NOW = new Date(2026, 2, 5, 10, 0).getTime();

renderTestsAt(NOW);

function show(notes: Note[]) {
  const lists = byId(makeList({ id: "l1", name: "Casa", color: "azul" }), makeList({ id: "l2", name: "Vieja", deleted: true }));
  seedPageStore({ data: { folders: {}, lists, items: {}, notes: byId(...notes) }, view: "notes" });
  return render(<NotesView />);
}

const cards = (c: HTMLElement) => [...c.querySelectorAll(".note-card")];

describe("NotesView", () => {
  it("shows each card's title, excerpt, time, device, list and files", () => {
    const { container } = show([
      makeNote({ id: "n1", title: "", html: "", device: "mac", updatedAt: NOW - 5 * 60_000, listId: "l1" }),
      makeNote({ id: "n2", title: "Plan", html: `<p>${"a".repeat(200)}</p>`, pinned: true, listId: "l2",
        files: [{ provider: "gdrive", name: "x", kind: "file", url: "https://docs.google.com/x" }] }),
      makeNote({ id: "gone", title: "Borrada", deleted: true }),
    ]);
    expect(screen.getByText("2 notas")).toBeTruthy();
    const [pinned, plain] = cards(container);
    expect(pinned.querySelector(".nc-top")!.textContent).toBe("Plan");
    expect(pinned.querySelector(".nc-top .ic")).not.toBeNull();
    expect(pinned.querySelector("p")!.textContent).toHaveLength(160);
    expect(pinned.querySelector(".nc-meta")!.textContent).toBe("hace 1 s · PC con Windows1");
    expect(plain.querySelector(".nc-top")!.textContent).toBe("Sin título");
    expect(plain.querySelector("p")!.textContent).toBe("Nota vacía");
    expect(plain.querySelector(".nc-meta")!.textContent).toBe("hace 5 min · MacCasa");

    fireEvent.click(plain);
    expect(useStore.getState().view).toBe("note:n1");
  });

  it("a card's excerpt keeps the words of separate blocks apart", () => {
    const { container } = show([makeNote({ id: "n1", title: "Finde", html: "<p>sabado.</p><p>Comprar pochoclos</p><h2>Titulo grande</h2><ul><li><p>uno</p></li></ul>" })]);
    expect(cards(container)[0].querySelector("p")!.textContent).toBe("sabado. Comprar pochoclos Titulo grande uno");
  });

  it("keeps the query in the store and tells when nothing matches", () => {
    const { container } = show([makeNote({ id: "n1", title: "Canción" }), makeNote({ id: "n2", title: "Otra" })]);
    const search = screen.getByRole("searchbox", { name: "Buscar en tus notas" });
    fireEvent.change(search, { target: { value: "cancion" } });
    expect(useStore.getState().noteQuery).toBe("cancion");
    expect(cards(container)).toHaveLength(1);
    fireEvent.change(search, { target: { value: "zzz" } });
    expect(screen.getByText("No encontramos notas")).toBeTruthy();
    expect(screen.getByText("2 notas")).toBeTruthy();
  });

  it("follows changes of the notes and offers a first note when there are none", () => {
    const { container } = show([makeNote({ id: "n1", title: "Única" })]);
    expect(screen.getByText("1 nota")).toBeTruthy();
    act(() => useStore.getState().updateNote("n1", { title: "Renombrada" }));
    expect(cards(container)[0].textContent).toContain("Renombrada");
    act(() => useStore.getState().deleteNote("n1"));
    expect(screen.getByText("Todavía no hay notas")).toBeTruthy();
    expect(screen.getByText("0 notas")).toBeTruthy();
    const buttons = screen.getAllByRole("button", { name: "Nueva nota" });
    expect(buttons).toHaveLength(2);
    fireEvent.click(buttons[1]);
    const view = useStore.getState().view!;
    expect(view).toMatch(/^note:n/);
    expect(useStore.getState().data.notes[view.slice(5)].title).toBe("");
  });
});
