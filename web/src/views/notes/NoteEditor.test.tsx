// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { useStore } from "../../store";
import { resetPageStore, seedPageStore } from "../../store/testing";
import { byId, makeList, makeNote } from "../testing/fixtures";
import { NoteEditor } from "./NoteEditor";

afterEach(() => {
  cleanup();
  resetPageStore();
});

async function open(listId: string | null = "l1") {
  const lists = byId(makeList({ id: "l1", name: "Casa", color: "azul" }), makeList({ id: "l2", name: "Vieja", deleted: true }));
  const notes = byId(makeNote({ id: "n1", title: "Plan", html: "<p>Hola</p>", listId }));
  seedPageStore({ data: { folders: {}, lists, items: {}, notes }, view: "note:n1" });
  const view = render(<NoteEditor id="n1" />);
  await screen.findByLabelText("Título de la nota");
  // On a busy machine the body's editing surface is attached a moment after the title shows.
  await waitFor(() => expect(view.container.querySelector(".ProseMirror")).not.toBeNull());
  return { ...view, note: () => useStore.getState().data.notes.n1 };
}

const chip = (c: HTMLElement) => c.querySelector(".note-meta .chip")!.textContent;

describe("the note view", () => {
  it("shows the stored note with its list, and an offer to link one when the list is gone", async () => {
    const { container } = await open("l1");
    expect((screen.getByLabelText("Título de la nota") as HTMLInputElement).value).toBe("Plan");
    expect(container.querySelector(".ProseMirror")!.innerHTML).toBe("<p>Hola</p>");
    expect(chip(container)).toBe("Casa");
    act(() => useStore.getState().updateNote("n1", { listId: "l2" }));
    expect(chip(container)).toBe("Vincular a una lista");
  });

  it("writes through the store and moves through its actions", async () => {
    const { container, note } = await open();
    fireEvent.change(screen.getByLabelText("Título de la nota"), { target: { value: "Plan B " } });
    await waitFor(() => expect(note().title).toBe("Plan B "));
    fireEvent.click(screen.getByRole("button", { name: "Fijar" }));
    expect(note().pinned).toBe(true);
    expect(screen.getByRole("button", { name: "Desfijar" }).getAttribute("aria-pressed")).toBe("true");

    fireEvent.click(screen.getByRole("button", { name: "Más opciones" }));
    expect(useStore.getState().pop).toMatchObject({ type: "noteMore", id: "n1" });
    fireEvent.click(container.querySelector(".note-meta .chip")!);
    expect(useStore.getState().pop).toMatchObject({ type: "noteList", id: "n1" });

    fireEvent.click(screen.getByRole("button", { name: "Volver a Notas" }));
    expect(useStore.getState().view).toBe("notes");
    seedPageStore({ view: "note:n1" });
    fireEvent.click(screen.getByRole("button", { name: "Cerrar" }));
    expect(useStore.getState().view).toBeNull();
  });

  it("shows nothing for a note that was deleted", async () => {
    const { container } = await open();
    act(() => useStore.getState().deleteNote("n1"));
    expect(container.querySelector(".note-title")).toBeNull();
  });
});
