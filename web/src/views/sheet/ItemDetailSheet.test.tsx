// @vitest-environment jsdom
import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import type { ListType } from "../../data/constants";
import { mergeData } from "../../data/dataHelpers";
import type { AppData, Item } from "../../data/records";
import { useStore } from "../../store";
import { seedPageStore } from "../../store/testing";
import { PanelToasts } from "../overlays/PanelToasts";
import { renderTestsAt } from "../testing/viewClock";
import { byId, makeItem, makeList } from "../testing/fixtures";
import { ItemSheetSlot } from "./ItemDetailSheet";

// Thursday 5 March 2026.
const NOW = new Date(2026, 2, 5, 10, 0);

renderTestsAt(NOW);

function open(type: ListType, over: Partial<Item> = {}) {
  const list = makeList({ id: "l1", name: "Mi lista", type, color: "verde" });
  const item = makeItem({ id: "i1", listId: "l1", title: "Regar las plantas", ...over });
  seedPageStore({ data: { folders: {}, lists: byId(list), items: byId(item), notes: {} }, view: "list:l1", taskOpen: "i1" });
  const view = render(
    <>
      <ItemSheetSlot listId="l1" />
      <PanelToasts />
    </>,
  );
  return { ...view, item: () => useStore.getState().data.items.i1 };
}

const labels = (container: HTMLElement) => [...container.querySelectorAll(".props > dt")].map((d) => d.textContent);

describe("property rows", () => {
  it.each<[ListType, string[]]>([
    ["tareas", ["Estado", "Fecha", "Hora", "Prioridad", "Aviso", "Repetir"]],
    ["recordatorios", ["Estado", "Fecha", "Hora", "Aviso", "Repetir"]],
    ["reuniones", ["Estado", "Fecha", "Hora", "Enlace", "Participantes", "Aviso"]],
    ["rutinas", ["Estado", "Fecha", "Repetir", "Meta por día", "Aviso", "Esta semana"]],
    ["alimentacion", ["Estado", "Fecha", "Hora", "Comida"]],
    ["trabajos", ["Estado", "Fecha", "Hora", "Prioridad", "Cliente", "Aviso"]],
    ["cobros", ["Estado", "Fecha", "Monto", "Cliente", "Aviso"]],
    ["economia", ["Estado", "Fecha", "Monto", "Tipo", "Categoría"]],
    ["personalizada", ["Estado", "Fecha", "Prioridad"]],
  ])("a %s item shows %j", (type, want) => {
    expect(labels(open(type).container)).toEqual(want);
  });

  it("a routine's Aviso is the nudge choice, not the reminder", () => {
    open("rutinas", { goal: 8, nudge: 2 });
    const aviso = screen.getByRole("combobox", { name: "Aviso" }) as HTMLSelectElement;
    expect([...aviso.options].map((o) => o.textContent)).toEqual(["Sin aviso", "Cada 1 hora", "Cada 2 horas", "Cada 3 horas", "Cada 4 horas"]);
    expect(aviso.value).toBe("2");
  });

  it("each control writes its field at once; a typed amount or short date when it is left", () => {
    const { item } = open("economia", { amount: 12 });
    const type = (name: string, value: string) => {
      fireEvent.change(screen.getByLabelText(name), { target: { value } });
      fireEvent.blur(screen.getByLabelText(name));
    };
    type("Monto", "");
    expect(item().amount).toBeNull();
    fireEvent.change(screen.getByLabelText("Monto"), { target: { value: "12.500,50" } });
    expect(item().amount).toBeNull();
    fireEvent.blur(screen.getByLabelText("Monto"));
    expect(item().amount).toBe(12500.5);
    expect((screen.getByLabelText("Monto") as HTMLInputElement).value).toBe("12.500,50");
    fireEvent.click(screen.getByRole("radio", { name: "Ingreso" }));
    expect(item().kind).toBe("in");
    fireEvent.change(screen.getByRole("combobox", { name: "Categoría" }), { target: { value: "Salud" } });
    expect(item().cat).toBe("Salud");
    fireEvent.change(screen.getByLabelText("Fecha"), { target: { value: "09/03/2026" } });
    expect(item().due).toBe("2026-03-09");
    type("Fecha", "20/3");
    expect(item().due).toBe("2026-03-20");
    type("Fecha", "");
    expect(item().due).toBeNull();
    fireEvent.change(screen.getByLabelText("Título"), { target: { value: " Sueldo " } });
    expect(item().title).toBe(" Sueldo ");
  });

  it("keeps the stored amount for what it cannot read, and says why", () => {
    const { item } = open("cobros", { amount: 12500.5 });
    const amount = screen.getByLabelText("Monto") as HTMLInputElement;
    expect(amount.value).toBe("12.500,50");
    for (const text of ["abc", "1,2,3", "12.50.0", "-"]) {
      fireEvent.change(amount, { target: { value: text } });
      fireEvent.keyDown(amount, { key: "Enter" });
      expect([item().amount, amount.value]).toEqual([12500.5, "12.500,50"]);
      expect(screen.getByRole("alert").textContent).toBe("No entendimos el monto: escribilo como 12.500,50");
    }
    fireEvent.change(amount, { target: { value: "$ 12.501" } });
    expect(screen.queryByRole("alert")).toBeNull();
    fireEvent.blur(amount);
    expect([item().amount, amount.value]).toEqual([12501, "12.501"]);
  });

  it("keeps the goal between 1 and 500", () => {
    const { item } = open("rutinas", { goal: 8 });
    const goal = screen.getByLabelText("Meta por día");
    for (const [typed, stored] of [["900", 500], ["0", 1], ["", 1], ["12", 12]] as const) {
      fireEvent.change(goal, { target: { value: typed } });
      expect(item().goal).toBe(stored);
    }
  });

  it("Hecho checks the title's check button and Por hacer clears it", () => {
    const { item } = open("tareas");
    const check = screen.getByRole("button", { name: "Marcar como hecha" });
    fireEvent.click(screen.getByRole("radio", { name: "Hecho" }));
    expect(item()).toMatchObject({ status: "done", done: true });
    expect(check.getAttribute("aria-pressed")).toBe("true");
    fireEvent.click(screen.getByRole("radio", { name: "Por hacer" }));
    expect(item()).toMatchObject({ status: "todo", done: false });
    expect(check.getAttribute("aria-pressed")).toBe("false");
  });
});

describe("week strip", () => {
  it("disables the days after today and logs a past day with the full goal", () => {
    const { item } = open("rutinas", { goal: 3, log: ["2026-03-04"] });
    const strip = screen.getByText("Esta semana").nextElementSibling as HTMLElement;
    const days = within(strip).getAllByRole("button");
    expect(days.map((d) => d.getAttribute("aria-label"))).toEqual(["lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo"]);
    expect(days.map((d) => (d as HTMLButtonElement).disabled)).toEqual([false, false, false, false, true, true, true]);
    expect(strip.querySelector(".streak")?.textContent).toBe("1 días");

    fireEvent.click(screen.getByRole("button", { name: "martes" }));
    expect(item().log).toEqual(["2026-03-04", "2026-03-03"]);
    expect(item().counts).toEqual({ "2026-03-03": 3 });
    expect(strip.querySelector(".streak")?.textContent).toBe("2 días");
    expect(screen.getByRole("button", { name: "martes" }).getAttribute("aria-pressed")).toBe("true");

    fireEvent.click(screen.getByRole("button", { name: "martes" }));
    expect(item().log).toEqual(["2026-03-04"]);
  });
});

describe("subtasks", () => {
  it("adds a trimmed subtask, ignores blank text, and removes by position", () => {
    const { item } = open("tareas", { subs: [{ t: "Uno", done: false }, { t: "Dos", done: true }] });
    const input = screen.getByLabelText("Agregar subtarea") as HTMLInputElement;
    fireEvent.change(input, { target: { value: "  Tres  " } });
    fireEvent.submit(input);
    expect(item().subs).toEqual([{ t: "Uno", done: false }, { t: "Dos", done: true }, { t: "Tres", done: false }]);
    expect(input.value).toBe("");
    expect(screen.getByText("1/3")).toBeTruthy();

    fireEvent.change(input, { target: { value: "   " } });
    fireEvent.submit(input);
    expect(item().subs).toHaveLength(3);

    fireEvent.click(screen.getByRole("button", { name: "Subtarea: Uno" }));
    expect(item().subs[0].done).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Quitar Dos" }));
    expect(item().subs.map((s) => s.t)).toEqual(["Uno", "Tres"]);
  });
});

describe("trash", () => {
  it("closes the sheet with a notice whose Deshacer restores the item without reopening it", () => {
    const { container, item } = open("tareas");
    fireEvent.click(screen.getByRole("button", { name: "Mover a la papelera" }));
    expect(item().deleted).toBe(true);
    expect(useStore.getState().taskOpen).toBeNull();
    expect(container.querySelector(".sheet")).toBeNull();
    const toast = screen.getByRole("status");
    expect(toast.textContent).toContain("Movido a la papelera");
    expect(toast.textContent).toContain("Regar las plantas");

    fireEvent.click(within(toast).getByRole("button", { name: "Deshacer" }));
    expect(item().deleted).toBe(false);
    expect(useStore.getState().taskOpen).toBeNull();
    expect(container.querySelector(".sheet")).toBeNull();
  });

  it("goes away when the item is deleted elsewhere", () => {
    const { container } = open("tareas");
    expect(screen.getByRole("dialog", { name: "Detalle de Regar las plantas" })).toBeTruthy();
    act(() => useStore.getState().deleteItem("i1"));
    expect(container.querySelector(".sheet")).toBeNull();
  });

  it.each<[string, (data: AppData) => AppData]>([
    ["moved to the trash here", (d) => d],
    ["moved to the trash on another machine", (d) => mergeData(d, { ...d, lists: { l1: { ...d.lists.l1, deleted: true, updatedAt: d.lists.l1.updatedAt + 1000 } } })],
    ["gone from the data", (d) => ({ ...d, lists: {} })],
  ])("closes when its list is %s", (how, change) => {
    const { container } = open("tareas");
    expect(screen.getByRole("dialog", { name: "Detalle de Regar las plantas" })).toBeTruthy();
    act(() => {
      const s = useStore.getState();
      if (how === "moved to the trash here") s.deleteList("l1");
      else s.adoptData(change(s.data));
    });
    expect(container.querySelector(".sheet")).toBeNull();
    expect(useStore.getState().taskOpen).toBeNull();
  });
});

describe("a modal", () => {
  it("takes the keyboard when it opens, walks it round its own controls, and gives it back to the opener when it closes", async () => {
    const opener = document.createElement("button");
    const behind = document.createElement("button");
    behind.textContent = "Opciones de la lista";
    document.body.append(behind, opener);
    opener.focus();
    open("tareas");
    const sheet = screen.getByRole("dialog");
    expect(sheet.getAttribute("aria-modal")).toBe("true");
    expect(document.activeElement).toBe(sheet);
    const first = screen.getByRole("button", { name: "Volver a Mi lista" });
    const stops = [...sheet.querySelectorAll<HTMLElement>("button, input, select, textarea")].filter((el) => !el.hasAttribute("disabled"));
    const last = stops[stops.length - 1];
    fireEvent.keyDown(sheet, { key: "Tab", shiftKey: true });
    expect(document.activeElement).toBe(last);
    fireEvent.keyDown(last, { key: "Tab" });
    expect(document.activeElement).toBe(first);
    fireEvent.keyDown(first, { key: "Tab", shiftKey: true });
    expect(document.activeElement).toBe(last);
    // Inside, Tab is the browser's own: nothing is taken from it.
    const middle = screen.getByRole("textbox", { name: "Título" });
    middle.focus();
    expect(fireEvent.keyDown(middle, { key: "Tab" })).toBe(true);
    act(() => useStore.getState().closeTopmost());
    expect(screen.queryByRole("dialog")).toBeNull();
    await Promise.resolve();
    expect(document.activeElement).toBe(opener);
    opener.remove();
    behind.remove();
  });
});
