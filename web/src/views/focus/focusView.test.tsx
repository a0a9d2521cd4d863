// @vitest-environment jsdom
// The focus view's wiring on the page's store: what it offers in each phase, the timer entry, and
// which items the task picker offers.
import { act, fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { Item } from "../../data/records";
import { useStore } from "../../store";
import { seedPageStore } from "../../store/testing";
import { renderTestsAt } from "../testing/viewClock";
import { byId, makeItem, makeList } from "../testing/fixtures";
import { FocusView } from "./FocusView";
import { MAX_TASK_CHOICES, taskChoices } from "./taskChoices";

const NOW = new Date(2026, 2, 5, 10, 0).getTime();
const M = 60_000;

renderTestsAt(NOW);

const radios = () => screen.getAllByRole("radio") as HTMLButtonElement[];
const ring = () => document.querySelector(".fring")!;
const buttons = () => [...document.querySelectorAll(".tool-actions button")].map((b) => b.textContent);

describe("the focus timer's tool", () => {
  it("idle: presets offered, a full ring of the chosen length, one button", () => {
    seedPageStore({ focus: { ...useStore.getState().focus, len: 50 }, focusLog: { "2026-03-05": 1 } });
    render(<FocusView />);
    expect(radios().map((r) => [r.textContent, r.getAttribute("aria-checked"), r.disabled])).toEqual([
      ["15 min", "false", false],
      ["25 min", "false", false],
      ["50 min", "true", false],
    ]);
    expect(ring().textContent).toBe("50:00Bloque 1 de 4");
    expect(ring().querySelector(".arc")!.getAttribute("stroke-dashoffset")).toBe("0");
    expect(buttons()).toEqual(["Empezar"]);
    expect(screen.getByText("1 bloque hoy")).toBeTruthy();
    expect(screen.getByText("5 min · largo de 15 cada 4")).toBeTruthy();
  });

  it("running: the clock moves each second, presets are locked, Pausar and Terminar; paused: Seguir and a still clock", () => {
    render(<FocusView />);
    fireEvent.click(screen.getByText("15 min"));
    fireEvent.click(screen.getByText("Empezar"));
    expect(radios().every((r) => r.disabled)).toBe(true);
    expect(buttons()).toEqual(["Pausar", "Terminar"]);
    act(() => void vi.advanceTimersByTime(3000));
    expect(ring().querySelector("b")!.textContent).toBe("14:57");
    fireEvent.click(screen.getByText("Pausar"));
    act(() => void vi.advanceTimersByTime(5000));
    expect(ring().querySelector("b")!.textContent).toBe("14:57");
    expect(buttons()).toEqual(["Seguir", "Terminar"]);
    fireEvent.click(screen.getByText("Terminar"));
    expect(ring().textContent).toBe("15:00Bloque 1 de 4");
  });

  it("a long break: its caption, the break ring and only Saltear descanso beside the main button", () => {
    seedPageStore({ focus: { ...useStore.getState().focus, phase: "break", block: 4, endAt: NOW + 5 * M } });
    render(<FocusView />);
    expect(ring().className).toBe("fring brk");
    expect(ring().textContent).toBe("05:00Descanso largo");
    expect(buttons()).toEqual(["Pausar", "Saltear descanso"]);
    fireEvent.click(screen.getByText("Saltear descanso"));
    expect(useStore.getState().focus).toMatchObject({ phase: "idle", block: 1 });
  });
});

describe("the timers tool", () => {
  const entry = () => screen.getByLabelText("Nuevo temporizador") as HTMLInputElement;

  it("adds from a quick button and from text; text without minutes is refused and kept", () => {
    render(<FocusView />);
    expect(screen.getByText(/^Sin temporizadores/)).toBeTruthy();
    fireEvent.click(screen.getByText("+5 min"));
    fireEvent.change(entry(), { target: { value: "Fideos" } });
    fireEvent.submit(entry());
    expect(entry().value).toBe("Fideos");
    expect(useStore.getState().toasts).toMatchObject([{ title: "Poné un nombre y los minutos", body: "Por ejemplo: «Fideos 8 min»." }]);
    fireEvent.change(entry(), { target: { value: "Fideos 8 min" } });
    fireEvent.submit(entry());
    expect(entry().value).toBe("");
    const rows = [...document.querySelectorAll(".tm")].map((r) => r.querySelector(".tm-txt")!.textContent + " " + r.querySelector(".tm-v")!.textContent);
    expect(rows).toEqual(["Fideosde 8 min 08:00", "Temporizador de 5 minde 5 min 05:00"]);
  });

  it("a finished timer shows ¡Terminó!, a zero clock, an empty bar and only its remove button", () => {
    seedPageStore({ timers: [{ id: "tm1", name: "Té", total: 3 * M, endAt: NOW - M, left: 0, done: true }] });
    render(<FocusView />);
    const row = document.querySelector(".tm.done")!;
    expect(row.querySelector(".tm-txt small")!.textContent).toBe("¡Terminó!");
    expect(row.querySelector(".tm-v")!.textContent).toBe("00:00");
    expect((row.querySelector(".tm-bar i") as HTMLElement).style.width).toBe("0%");
    expect([...row.querySelectorAll("button")].map((b) => b.getAttribute("aria-label"))).toEqual(["Quitar"]);
    fireEvent.click(screen.getByLabelText("Quitar"));
    expect(useStore.getState().timers).toEqual([]);
  });
});

describe("task choices", () => {
  it("open items of task-like lists only, in document order, at most 60", () => {
    const lists = byId(
      makeList({ id: "t", type: "tareas" }),
      makeList({ id: "r", type: "rutinas" }),
      makeList({ id: "m", type: "reuniones" }),
      makeList({ id: "c", type: "cobros" }),
      makeList({ id: "x", type: "tareas", deleted: true }),
    );
    const items: Item[] = [
      makeItem({ id: "a", listId: "t" }),
      makeItem({ id: "done", listId: "t", done: true }),
      makeItem({ id: "routine", listId: "r" }),
      makeItem({ id: "meeting", listId: "m" }),
      makeItem({ id: "b", listId: "c" }),
      makeItem({ id: "gone", listId: "t", deleted: true }),
      makeItem({ id: "inDeletedList", listId: "x" }),
      makeItem({ id: "orphan", listId: "nope" }),
    ];
    for (let i = 0; i < 70; i++) items.push(makeItem({ id: `n${i}`, listId: "t" }));
    const ids = taskChoices({ folders: {}, lists, items: byId(...items), notes: {} }).map((i) => i.id);
    expect(ids).toHaveLength(MAX_TASK_CHOICES);
    expect(ids.slice(0, 4)).toEqual(["a", "b", "n0", "n1"]);
  });

  it("the offered tasks follow every change that decides them, and their titles", () => {
    const lists = byId(makeList({ id: "t", type: "tareas" }), makeList({ id: "r", type: "rutinas", order: 1 }));
    const items = byId(makeItem({ id: "a", listId: "t", title: "Informe" }), makeItem({ id: "b", listId: "t", title: "Factura", done: true }));
    seedPageStore({ data: { folders: {}, lists, items, notes: {} } });
    render(<FocusView />);
    const offered = () => [...document.querySelectorAll("select[aria-label='Tarea del bloque'] option")].slice(1).map((o) => o.textContent);
    const st = () => useStore.getState();
    expect(offered()).toEqual(["Informe"]);
    act(() => st().toggleDone("b"));
    expect(offered()).toEqual(["Informe", "Factura"]);
    act(() => st().updateItem("a", { title: "Informe final" }));
    expect(offered()).toEqual(["Informe final", "Factura"]);
    act(() => st().updateItem("a", { listId: "r" }));
    expect(offered()).toEqual(["Factura"]);
    act(() => st().updateList("r", { type: "tareas" }));
    expect(offered()).toEqual(["Informe final", "Factura"]);
    act(() => st().deleteItem("b"));
    act(() => st().addItem("t", "Nueva"));
    expect(offered()).toEqual(["Informe final", "Nueva"]);
    act(() => st().adoptData({ folders: {}, lists, items: byId(makeItem({ id: "c", listId: "t", title: "Otra" })), notes: {} }));
    expect(offered()).toEqual(["Otra"]);
  });

  it("choosing a task sets it on the focus timer; the empty choice clears it", () => {
    seedPageStore({ data: { folders: {}, lists: byId(makeList({ id: "t" })), items: byId(makeItem({ id: "a", listId: "t", title: "Informe" })), notes: {} } });
    render(<FocusView />);
    const select = screen.getByLabelText("Tarea del bloque");
    fireEvent.change(select, { target: { value: "a" } });
    expect(useStore.getState().focus.taskId).toBe("a");
    fireEvent.change(select, { target: { value: "" } });
    expect(useStore.getState().focus.taskId).toBeNull();
  });
});
