// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useStore } from "../../store";
import { resetPageStore, seedPageStore } from "../../store/testing";
import { openListModal, openPopover } from "../../ui/shell";
import { byId, makeFolder, makeItem, makeList, makeNote } from "../testing/fixtures";
import { Overlays } from "./Overlays";

const st = () => useStore.getState();

function seedData() {
  seedPageStore({
    stage: "app",
    data: {
      folders: byId(makeFolder({ id: "f1", name: "Trabajo" })),
      lists: byId(makeList({ id: "l1", name: "Compras", type: "personalizada" }), makeList({ id: "l2", name: "Tareas", type: "tareas", order: 1 })),
      items: byId(
        makeItem({ id: "i1", listId: "l1", title: "Pan" }),
        makeItem({ id: "i2", listId: "l1", title: "Leche" }),
        makeItem({ id: "i3", listId: "l1", title: "Café", done: true }),
        makeItem({ id: "i4", listId: "l1", title: "Viejo", deleted: true }),
      ),
      notes: byId(makeNote({ id: "n1", title: "Canción", html: "<p>letra</p>" })),
    },
  });
}

beforeEach(seedData);
afterEach(() => {
  cleanup();
  resetPageStore();
  vi.useRealTimers();
});

describe("list modal", () => {
  it("makes a list in a folder made on the spot, and shows it", () => {
    render(<Overlays />);
    act(() => openListModal());
    const dialog = screen.getByRole("dialog", { name: "Nueva lista" });
    expect(within(dialog).getByRole("button", { name: "Crear lista" })).toHaveProperty("disabled", true);
    fireEvent.click(within(dialog).getByRole("button", { name: /Recordatorios/ }));
    expect(screen.getByLabelText("Nombre")).toHaveProperty("value", "Recordatorios");
    fireEvent.change(screen.getByLabelText("Nombre"), { target: { value: "Facultad" } });
    fireEvent.click(within(dialog).getByRole("radio", { name: /Rutinas/ }));
    expect(screen.getByLabelText("Nombre")).toHaveProperty("value", "Facultad");

    fireEvent.click(screen.getByRole("button", { name: "+ Nueva carpeta" }));
    fireEvent.change(screen.getByLabelText("Nombre de la carpeta"), { target: { value: "  Estudio " } });
    fireEvent.click(screen.getByRole("button", { name: "Crear" }));
    expect(screen.getByRole("button", { name: "Estudio" }).getAttribute("aria-pressed")).toBe("true");

    fireEvent.click(screen.getByRole("button", { name: "Crear lista" }));
    const made = st().index.activeLists.find((l) => l.name === "Facultad")!;
    expect(made).toMatchObject({ type: "rutinas", icon: "repeat" });
    expect(st().data.folders[made.folderId!].name).toBe("Estudio");
    expect(st().view).toBe(`list:${made.id}`);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("an empty new folder only closes its field and keeps the former folder", () => {
    render(<Overlays />);
    act(() => openListModal("l1"));
    fireEvent.click(screen.getByRole("button", { name: "Trabajo" }));
    fireEvent.click(screen.getByRole("button", { name: "+ Nueva carpeta" }));
    fireEvent.click(screen.getByRole("button", { name: "Crear" }));
    expect(screen.getByRole("button", { name: "Trabajo" }).getAttribute("aria-pressed")).toBe("true");
    expect(Object.keys(st().data.folders)).toEqual(["f1"]);
    expect(screen.queryByText("Sugerencias")).toBeNull();
  });

  it("Enter saves, the scrim and Cancelar close without saving", () => {
    const { container } = render(<Overlays />);
    act(() => openListModal());
    fireEvent.change(screen.getByLabelText("Nombre"), { target: { value: "Viaje" } });
    fireEvent.click(container.querySelector(".scrim")!);
    expect(st().modal).toBeNull();
    act(() => openListModal());
    fireEvent.click(screen.getByRole("button", { name: "Cancelar" }));
    expect(st().index.activeLists).toHaveLength(2);
    act(() => openListModal());
    fireEvent.change(screen.getByLabelText("Nombre"), { target: { value: "Viaje" } });
    fireEvent.keyDown(screen.getByLabelText("Nombre"), { key: "Enter" });
    expect(st().index.activeLists.map((l) => l.name)).toContain("Viaje");
  });
});

describe("confirmations", () => {
  it("moving a list to the trash counts its active items and can be undone", () => {
    render(<Overlays />);
    act(() => st().openModal({ type: "delList", id: "l1" }));
    expect(screen.getByRole("dialog", { name: "Eliminar lista" }).textContent).toContain(
      "¿Eliminar «Compras»?La lista y sus 3 elementos van a la papelera.",
    );
    fireEvent.click(screen.getByRole("button", { name: "Eliminar lista" }));
    expect(st().data.lists.l1.deleted).toBe(true);
    expect(st().modal).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Deshacer" }));
    expect(st().data.lists.l1.deleted).toBe(false);
    expect(st().toasts).toEqual([]);
  });

  it.each([
    [true, "¿Volver a la bienvenida?", "Volver"],
    [false, "¿Cerrar sesión en este equipo?", "Cerrar sesión"],
  ])("sign-out for a local-only user %s asks %s and dispatches the logout", (localOnly, title, confirm) => {
    seedPageStore({ localOnly });
    const asked = vi.fn();
    window.addEventListener("vindle:logout", asked);
    render(<Overlays />);
    act(() => st().openModal({ type: "logout" }));
    const dialog = screen.getByRole("dialog", { name: "Cerrar sesión" });
    expect(within(dialog).getByRole("heading").textContent).toBe(title);
    fireEvent.click(within(dialog).getByRole("button", { name: confirm }));
    expect(asked).toHaveBeenCalledTimes(1);
    window.removeEventListener("vindle:logout", asked);
  });
});

describe("popover", () => {
  function opener(): HTMLElement {
    const el = document.createElement("button");
    el.getBoundingClientRect = () => ({ left: 20, top: 40, bottom: 70, right: 60, width: 40, height: 30, x: 20, y: 40, toJSON: () => ({}) });
    return el;
  }

  it("the list's more menu flips its view and opens the delete confirmation", () => {
    render(<Overlays />);
    act(() => openPopover("listMore", opener(), "l1"));
    fireEvent.click(screen.getByRole("menuitem", { name: "Ver como tablero" }));
    expect(st().listMode.l1).toBe("board");
    expect(st().pop).toBeNull();
    act(() => openPopover("listMore", opener(), "l1"));
    expect(screen.getByRole("menuitem", { name: "Ver como lista" })).toBeTruthy();
    fireEvent.click(screen.getByRole("menuitem", { name: "Eliminar lista" }));
    expect(st()).toMatchObject({ pop: null, modal: { type: "delList", id: "l1" } });
  });

  it("a note's list chooser marks the current list and sets another", () => {
    render(<Overlays />);
    act(() => openPopover("noteList", opener(), "n1"));
    const none = screen.getByRole("menuitem", { name: "Sin lista" });
    expect(none.querySelectorAll("svg")).toHaveLength(2);
    fireEvent.click(screen.getByRole("menuitem", { name: "Tareas" }));
    expect(st().data.notes.n1.listId).toBe("l2");
    expect(st().pop).toBeNull();
  });

  it("a note moved to the trash can be undone from its toast", () => {
    render(<Overlays />);
    act(() => openPopover("noteMore", opener(), "n1"));
    fireEvent.click(screen.getByRole("menuitem", { name: "Mover a la papelera" }));
    expect(st()).toMatchObject({ view: "notes", pop: null });
    expect(st().data.notes.n1.deleted).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Deshacer" }));
    expect(st().data.notes.n1.deleted).toBe(false);
  });

  it("a press outside closes it, but not the press that opened it", async () => {
    vi.useFakeTimers();
    render(<Overlays />);
    act(() => openPopover("add", opener()));
    fireEvent.mouseDown(document.body);
    expect(st().pop).not.toBeNull();
    await act(async () => void vi.advanceTimersByTime(0));
    fireEvent.mouseDown(screen.getByRole("menuitem", { name: "Nueva nota" }));
    expect(st().pop).not.toBeNull();
    fireEvent.mouseDown(document.body);
    expect(st().pop).toBeNull();
  });
});

describe("in-panel palette", () => {
  // jsdom lays nothing out, so it has no scrolling either.
  beforeEach(() => {
    Element.prototype.scrollIntoView = () => {};
  });

  it("moves with the arrows, opens the chosen row, and closes first", () => {
    render(<Overlays />);
    act(() => st().openPaletteInPanel());
    const input = screen.getByRole("textbox", { name: "Buscar" });
    fireEvent.change(input, { target: { value: "cancion" } });
    expect(screen.getAllByRole("option").map((o) => o.textContent)).toEqual([expect.stringContaining("Canción")]);
    fireEvent.change(input, { target: { value: "" } });
    fireEvent.keyDown(input, { key: "ArrowDown" });
    fireEvent.keyDown(input, { key: "ArrowDown" });
    fireEvent.keyDown(input, { key: "ArrowUp" });
    expect(screen.getAllByRole("option")[1].getAttribute("aria-selected")).toBe("true");
    fireEvent.keyDown(input, { key: "Enter" });
    expect(st().palette).toBeNull();
    expect(st().modal).toMatchObject({ type: "list" });
  });

  it("Enter with no results only closes it; the scrim closes it", () => {
    const { container } = render(<Overlays />);
    act(() => st().openPaletteInPanel());
    const input = screen.getByRole("textbox", { name: "Buscar" });
    fireEvent.change(input, { target: { value: "zzz" } });
    expect(screen.getByText("Sin resultados")).toBeTruthy();
    fireEvent.keyDown(input, { key: "Enter" });
    expect(st()).toMatchObject({ palette: null, modal: null, view: null });
    act(() => st().openPaletteInPanel());
    fireEvent.click(container.querySelector(".scrim")!);
    expect(st().palette).toBeNull();
  });

  it("follows the data while it is open", () => {
    render(<Overlays />);
    act(() => st().openPaletteInPanel());
    fireEvent.change(screen.getByRole("textbox", { name: "Buscar" }), { target: { value: "receta" } });
    expect(screen.getByText("Sin resultados")).toBeTruthy();
    act(() => void st().addNote({ title: "Receta" }));
    expect(screen.getAllByRole("option").map((o) => o.textContent)).toEqual([expect.stringContaining("Receta")]);
  });
});

describe("toasts in the panel", () => {
  it("an action dismisses its toast and then runs; the close button only dismisses", () => {
    const second = vi.fn();
    render(<Overlays />);
    act(() => st().toast({ title: "Dos", body: "texto", actions: [{ label: "Uno", run: () => {} }, { label: "Otro", run: second }] }));
    expect(screen.getByRole("button", { name: "Uno" }).className).toBe("btn sm primary");
    expect(screen.getByRole("button", { name: "Otro" }).className).toBe("btn sm");
    fireEvent.click(screen.getByRole("button", { name: "Otro" }));
    expect(second).toHaveBeenCalledTimes(1);
    expect(st().toasts).toEqual([]);
    act(() => st().toast("Solo título"));
    const toast = screen.getByRole("status");
    expect(toast.querySelector("p")).toBeNull();
    fireEvent.click(within(toast).getByRole("button", { name: "Descartar" }));
    expect(st().toasts).toEqual([]);
  });
});
