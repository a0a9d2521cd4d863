// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ListType } from "../../data/constants";
import { useStore } from "../../store";
import { resetPageStore, seedPageStore } from "../../store/testing";
import { byId, makeList } from "../testing/fixtures";
import { openQuickCapture, saveQuickCapture } from "./quickCapture";

const st = () => useStore.getState();

function lists(...specs: [string, ListType, boolean?][]) {
  seedPageStore({
    data: {
      folders: {},
      lists: byId(...specs.map(([id, type, deleted], order) => makeList({ id, name: `Lista ${id}`, type, order, ...(deleted ? { deleted } : {}) }))),
      items: {},
      notes: {},
    },
  });
}

const items = () => Object.values(st().data.items);
const notes = () => Object.values(st().data.notes);
const lastToast = () => st().toasts[st().toasts.length - 1];

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date(2026, 2, 5, 10, 0));
});
afterEach(() => {
  vi.useRealTimers();
  resetPageStore();
});

describe("saving a capture", () => {
  it.each<ListType>(["tareas", "trabajos", "personalizada", "cobros"])("a task saved to a list of type %s is due today", (type) => {
    lists(["l1", type]);
    saveQuickCapture({ kind: "task", text: "Llamar a Ana", listId: "l1" });
    expect(items()).toEqual([expect.objectContaining({ listId: "l1", title: "Llamar a Ana", due: "2026-03-05" })]);
    expect(lastToast()).toMatchObject({ title: "Guardado en Lista l1", body: "Llamar a Ana" });
  });

  it("without a chosen list the task goes to the first active list of any type", () => {
    lists(["comidas", "alimentacion"], ["t", "tareas"]);
    saveQuickCapture({ kind: "task", text: "Pan", listId: null });
    expect(items()).toEqual([expect.objectContaining({ listId: "comidas", title: "Pan" })]);
  });

  it("a list moved to the trash after the box opened: the task is still stored in it, and the toast names it", () => {
    lists(["comidas", "alimentacion"], ["borrada", "tareas", true], ["cobros", "cobros"]);
    saveQuickCapture({ kind: "task", text: "Pagar", listId: "borrada" });
    expect(items()).toEqual([expect.objectContaining({ listId: "borrada", title: "Pagar", due: "2026-03-05" })]);
    expect(lastToast()).toMatchObject({ title: "Guardado en Lista borrada", body: "Pagar" });
  });

  it("a list removed from the data after the box opened: the task goes to the first capture list", () => {
    lists(["comidas", "alimentacion"], ["cobros", "cobros"]);
    saveQuickCapture({ kind: "task", text: "Pagar", listId: "gone" });
    expect(items()).toEqual([expect.objectContaining({ listId: "cobros", title: "Pagar", due: "2026-03-05" })]);
    expect(lastToast()).toMatchObject({ title: "Guardado en Lista cobros" });
  });

  it("a list removed after the box opened and no list left: kept as a note", () => {
    lists(["borrada", "tareas", true]);
    saveQuickCapture({ kind: "task", text: "Pagar", listId: "gone" });
    expect(items()).toHaveLength(0);
    expect(notes()).toEqual([expect.objectContaining({ title: "Pagar", html: "<p>Pagar</p>" })]);
    expect(lastToast()).toMatchObject({ title: "Guardado como nota", body: "Creá una lista para guardar tareas." });
  });

  it("a note keeps 60 characters as its title and the escaped text as its body", () => {
    const text = "<b>" + "x".repeat(97);
    saveQuickCapture({ kind: "note", text, listId: null });
    expect(notes()[0]).toMatchObject({ title: text.slice(0, 60), html: `<p>&lt;b&gt;${"x".repeat(97)}</p>` });
    expect(lastToast()).toMatchObject({ title: "Nota guardada", body: text });
    expect(st().view).toBeNull();
  });

  it("closes the in-page box, and an empty close stores nothing", () => {
    st().openInPageQuick({ lists: [], listId: null, shortcut: "Ctrl+Alt+N" });
    saveQuickCapture(null);
    expect(st().inPageQuick).toBeNull();
    expect(notes()).toHaveLength(0);
    expect(st().toasts).toHaveLength(0);
  });
});

describe("opening quick capture in a plain browser", () => {
  it("draws the box over the panel with the capture lists, the first chosen", () => {
    lists(["comidas", "alimentacion"], ["t", "tareas"], ["x", "trabajos", true], ["c", "cobros"]);
    document.documentElement.setAttribute("data-mode", "dark");
    void openQuickCapture();
    expect(st().inPageQuick).toEqual({
      lists: [{ id: "t", name: "Lista t" }, { id: "c", name: "Lista c" }],
      listId: "t",
      shortcut: "Ctrl+Alt+N",
      dark: true,
    });
  });
});
