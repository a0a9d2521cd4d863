// @vitest-environment jsdom
import { act, cleanup, createEvent, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { ListType } from "../../data/constants";
import type { Item, List } from "../../data/records";
import { useStore } from "../../store";
import { resetPageStore, seedPageStore } from "../../store/testing";
import { THURSDAY, fixClock } from "../testing/clock";
import { byId, makeItem, makeList } from "../testing/fixtures";
import { ListView } from "./ListView";

// Which items' meta lines were drawn, to see what a change redraws.
const drawn = vi.hoisted(() => [] as string[]);
vi.mock("../items/ItemMeta", async (importOriginal) => {
  const real = await importOriginal<typeof import("../items/ItemMeta")>();
  return { ...real, ItemMeta: (p: Parameters<typeof real.ItemMeta>[0]) => (drawn.push(p.it.id), real.ItemMeta(p)) };
});

const NOW = THURSDAY.getTime();
fixClock();
afterEach(() => {
  cleanup();
  resetPageStore();
  drawn.length = 0;
});

function seed(list: Partial<List> & { type: ListType }, ...items: (Partial<Item> & { id: string })[]) {
  const lists = byId(makeList({ id: "l1", name: "Trabajo", ...list }), makeList({ id: "other", order: 1 }));
  seedPageStore({ data: { folders: {}, lists, items: byId(...items.map((i) => makeItem({ listId: "l1", ...i }))), notes: {} } });
}

const titles = () => [...document.querySelectorAll(".row-title, .kcard > b")].map((e) => e.textContent);
const col = (title: string) => [...document.querySelectorAll(".col")].find((c) => c.querySelector(".col-h")!.textContent!.startsWith(title))!;

describe("list view", () => {
  it("shows nothing for a deleted or unknown list", () => {
    seed({ type: "tareas", deleted: true }, { id: "a" });
    const { container } = render(<ListView id="l1" />);
    expect(container.innerHTML).toBe("");
    cleanup();
    expect(render(<ListView id="nope" />).container.innerHTML).toBe("");
  });

  it("header: the type's description as eyebrow, with the type's name when the list has its own", () => {
    seed({ type: "trabajos", name: "Trabajos" });
    render(<ListView id="l1" />);
    expect(document.querySelector(".eyebrow")!.textContent).toBe("Cliente, entrega y estado");
    act(() => useStore.getState().updateList("l1", { name: "Clientes" }));
    expect(document.querySelector(".eyebrow")!.textContent).toBe("Trabajos · Cliente, entrega y estado");
    fireEvent.click(screen.getByRole("radio", { name: "Vista de tablero" }));
    expect(useStore.getState().listMode).toEqual({ l1: "board" });
    expect(document.querySelectorAll(".col")).toHaveLength(3);
  });

  it("an empty list invites its first item; the add field of a section gives its status", () => {
    seed({ type: "cobros" });
    render(<ListView id="l1" />);
    expect(screen.getByText("Esta lista está vacía")).toBeTruthy();
    expect(screen.getByText("Agregá tu primer cobro.")).toBeTruthy();
    const input = screen.getByRole("textbox", { name: "Agregar cobro" });
    expect(input.getAttribute("placeholder")).toBe("Agregar cobro…");
    fireEvent.change(input, { target: { value: "   " } });
    fireEvent.submit(input);
    expect((input as HTMLInputElement).value).toBe("   ");
    act(() => useStore.getState().updateList("l1", { type: "tareas" }));
    fireEvent.change(screen.getByRole("textbox", { name: "Agregar tarea" }), { target: { value: "Algo" } });
    fireEvent.submit(screen.getByRole("textbox", { name: "Agregar tarea" }));
    const sections = [...document.querySelectorAll(".sec")];
    expect(sections.map((s) => s.querySelector(".sec-h")!.textContent)).toEqual(["Por hacer1", "En curso0"]);
    const doing = sections[1].querySelector("input")!;
    fireEvent.change(doing, { target: { value: "Otra" } });
    fireEvent.submit(doing);
    expect(doing.value).toBe("");
    const added = Object.values(useStore.getState().data.items).map((i) => [i.title, i.status, i.done]);
    expect(added).toEqual([["Algo", "todo", false], ["Otra", "doing", false]]);
  });

  it.each([
    ["list", () => document.querySelector<HTMLInputElement>(".empty input")!],
    ["board", () => col("Por hacer").querySelector<HTMLInputElement>("input")!],
  ] as const)("in %s mode the add field keeps the keyboard from the first item of an empty list on", (mode, field) => {
    seed({ type: "tareas" });
    act(() => useStore.getState().setListMode("l1", mode));
    render(<ListView id="l1" />);
    field().focus();
    // Each line is typed into whatever has the keyboard after the one before.
    for (const title of ["Uno", "Dos", "Tres"]) {
      const typing = document.activeElement as HTMLInputElement;
      expect(typing.getAttribute("aria-label")).toBe("Agregar tarea");
      fireEvent.change(typing, { target: { value: title } });
      fireEvent.submit(typing);
    }
    expect(Object.values(useStore.getState().data.items).map((i) => [i.title, i.status])).toEqual([["Uno", "todo"], ["Dos", "todo"], ["Tres", "todo"]]);
    expect((document.activeElement as HTMLInputElement).value).toBe("");
  });

  it("a field drawn after the one that had the keyboard left does not take the keyboard", async () => {
    seed({ type: "tareas" });
    const { unmount } = render(<ListView id="l1" />);
    document.querySelector<HTMLInputElement>(".empty input")!.focus();
    unmount();
    await Promise.resolve();
    render(<ListView id="l1" />);
    expect(document.activeElement).toBe(document.body);
  });

  it("filter chips store the list filter and pick the rows", () => {
    seed({ type: "tareas" }, { id: "a", title: "Abierta" }, { id: "b", title: "Cerrada", status: "done", done: true });
    render(<ListView id="l1" />);
    expect(titles()).toEqual(["Abierta", "Cerrada"]);
    fireEvent.click(screen.getByRole("button", { name: "Completadas" }));
    expect(useStore.getState().filter).toBe("done");
    expect(screen.getByRole("button", { name: "Completadas" }).getAttribute("aria-pressed")).toBe("true");
    expect(titles()).toEqual(["Cerrada"]);
  });

  it("a change redraws only the rows of the items it touched", () => {
    seed({ type: "tareas" }, ...["a", "b", "c", "d"].map((id) => ({ id, title: id })));
    render(<ListView id="l1" />);
    expect(drawn.sort()).toEqual(["a", "b", "c", "d"]);
    drawn.length = 0;
    fireEvent.click(screen.getByRole("button", { name: "Marcar como hecha: c" }));
    expect(drawn).toEqual(["c"]);
    drawn.length = 0;
    act(() => void useStore.getState().addItem("other", "Elsewhere"));
    act(() => useStore.getState().toast("Hola"));
    expect(drawn).toEqual([]);
  });
});

describe("status board", () => {
  function board() {
    seed({ type: "rutinas" }, { id: "a", title: "Leer", log: ["2026-03-04"] }, { id: "b", title: "Correr", status: "doing" });
    act(() => useStore.getState().setListMode("l1", "board"));
    render(<ListView id="l1" />);
  }
  const transfer = () => ({ setData: vi.fn(), effectAllowed: "", dropEffect: "" });

  it("a card dropped on Hecho is done; its routine log is not touched", () => {
    board();
    const card = screen.getByText("Leer").closest(".kcard")!;
    const dt = transfer();
    fireEvent.dragStart(card, { dataTransfer: dt });
    expect(dt.setData).toHaveBeenCalledWith("text/plain", "a");
    expect(dt.effectAllowed).toBe("move");
    expect(card.className).toBe("kcard dragging");
    const over = createEvent.dragOver(col("Hecho"), { dataTransfer: transfer() });
    fireEvent(col("Hecho"), over);
    expect(over.defaultPrevented).toBe(true);
    expect(col("Hecho").className).toBe("col drop");
    fireEvent.drop(col("Hecho"), { dataTransfer: transfer() });
    const it = useStore.getState().data.items.a;
    expect([it.status, it.done, it.log]).toEqual(["done", true, ["2026-03-04"]]);
    expect(document.querySelector(".col.drop, .kcard.dragging")).toBeNull();
  });

  it("a column takes the drop on its cards and add field too, from the drag's first entering of them", () => {
    board();
    fireEvent.dragStart(screen.getByText("Leer").closest(".kcard")!, { dataTransfer: transfer() });
    const onCard = screen.getByText("Correr").closest(".kcard")!;
    const addField = col("En curso").querySelector(".add-row input")!;
    for (const el of [onCard, screen.getByText("Correr"), addField]) {
      for (const make of [createEvent.dragEnter, createEvent.dragOver]) {
        const e = make(el, { dataTransfer: transfer() });
        fireEvent(el, e);
        expect(e.defaultPrevented).toBe(true);
      }
    }
    fireEvent.drop(onCard, { dataTransfer: transfer() });
    expect(useStore.getState().data.items.a.status).toBe("doing");
    expect((addField as HTMLInputElement).value).toBe("");
  });

  it("a drag from outside the board is never accepted; a drop on a card's own column still writes", () => {
    board();
    const outside = createEvent.dragOver(col("En curso"), { dataTransfer: transfer() });
    fireEvent(col("En curso"), outside);
    expect(outside.defaultPrevented).toBe(false);
    fireEvent.drop(col("En curso"), { dataTransfer: { getData: () => "a" } });
    expect(useStore.getState().data.items.a.status).toBe("todo");

    const before = useStore.getState().data.items.b.updatedAt;
    vi.setSystemTime(NOW + 1000);
    fireEvent.dragStart(screen.getByText("Correr").closest(".kcard")!, { dataTransfer: transfer() });
    fireEvent.dragOver(col("En curso"), { dataTransfer: transfer() });
    fireEvent.dragLeave(col("En curso"));
    expect(col("En curso").className).toBe("col");
    fireEvent.drop(col("En curso"), { dataTransfer: transfer() });
    expect(useStore.getState().data.items.b.updatedAt).toBeGreaterThan(before);
    expect(useStore.getState().data.items.b.status).toBe("doing");
  });

  it("an empty list shows three empty columns with an add field each; a card opens its sheet", () => {
    seed({ type: "tareas" });
    act(() => useStore.getState().setListMode("l1", "board"));
    render(<ListView id="l1" />);
    expect([...document.querySelectorAll(".col-h")].map((h) => h.textContent)).toEqual(["Por hacer0", "En curso0", "Hecho0"]);
    expect(document.querySelectorAll(".col .add-row")).toHaveLength(3);
    act(() => void useStore.getState().addItem("l1", "Nueva", { status: "done" }));
    fireEvent.click(screen.getByText("Nueva").closest(".kcard")!);
    expect(useStore.getState().taskOpen).toBe(Object.keys(useStore.getState().data.items)[0]);
  });
});

describe("a long list", () => {
  /** An IntersectionObserver for which nothing ever comes near: only what is drawn at once shows. */
  class FarObserver {
    observe() {}
    disconnect() {}
  }
  const many = Array.from({ length: 200 }, (_, i) => ({ id: `i${i}`, title: `Tarea ${i}` }));

  it.each([
    ["list", ".row-title", 30],
    ["board", ".kcard > b", 20],
  ])("in %s mode draws a screenful until scrolled, and the item opened from elsewhere wherever it sits", (mode, title, screenful) => {
    vi.stubGlobal("IntersectionObserver", FarObserver);
    const scrolled: string[] = [];
    // jsdom lays nothing out and has no scrollIntoView of its own.
    HTMLElement.prototype.scrollIntoView = function (this: HTMLElement) {
      scrolled.push(this.dataset.item ?? "");
    };
    try {
      seed({ type: "tareas" }, ...many);
      act(() => useStore.getState().setListMode("l1", mode as "list" | "board"));
      render(<ListView id="l1" />);
      const shown = () => [...document.querySelectorAll(title)].map((e) => e.textContent);
      expect(shown()).toEqual(many.slice(0, screenful).map((i) => i.title));
      expect(document.querySelector(".rows-rest")).not.toBeNull();

      // Opened from the palette: the deep item's row is drawn, with every row before it, and brought into view.
      act(() => useStore.getState().openItem("l1", "i150"));
      expect(shown()).toEqual(many.slice(0, 151).map((i) => i.title));
      expect(scrolled).toEqual(["i150"]);
    } finally {
      vi.unstubAllGlobals();
      delete (HTMLElement.prototype as Partial<HTMLElement>).scrollIntoView;
    }
  });

  it("in list mode its sections share one screenful: a section below a long one waits to be scrolled to", () => {
    vi.stubGlobal("IntersectionObserver", FarObserver);
    try {
      const status = (i: number): Item["status"] => (i < 20 ? "todo" : i < 120 ? "doing" : "done");
      seed({ type: "tareas" }, ...many.map((it, i) => ({ ...it, status: status(i), done: status(i) === "done" })));
      render(<ListView id="l1" />);
      const section = (title: string) => [...document.querySelectorAll(".sec")].find((s) => s.querySelector(".sec-h > span")!.textContent === title)!;
      const rows = (title: string) => [...section(title).querySelectorAll(".row-title")].map((e) => e.textContent);
      expect(rows("Por hacer")).toEqual(many.slice(0, 20).map((i) => i.title));
      expect(rows("En curso")).toEqual(many.slice(20, 30).map((i) => i.title));
      expect(rows("Hecho")).toEqual([]);
      expect(section("Hecho").querySelector(".rows-rest")).not.toBeNull();
    } finally {
      vi.unstubAllGlobals();
    }
  });
});
