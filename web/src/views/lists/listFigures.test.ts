import { describe, expect, it } from "vitest";
import type { ListType } from "../../data/constants";
import type { Item } from "../../data/records";
import type { ListFilter } from "../../store";
import { TODAY, fixClock } from "../testing/clock";
import { makeItem } from "../testing/fixtures";
import { boardColumns, byDue, listSections, listTiles, passesFilter } from "./listFigures";

fixClock();

let n = 0;
const item = (over: Partial<Item> = {}) => makeItem({ id: over.id ?? `i${n++}`, listId: "l", ...over });

describe("filters", () => {
  const cases: [string, ListType, Partial<Item>, ListFilter[]][] = [
    ["open, undated", "tareas", {}, ["all", "open"]],
    ["open, overdue", "tareas", { due: "2026-03-01" }, ["all", "open", "today"]],
    ["open, due today", "tareas", { due: TODAY }, ["all", "open", "today"]],
    ["open, due tomorrow", "tareas", { due: "2026-03-06" }, ["all", "open"]],
    ["done, overdue: hidden from Hoy", "tareas", { due: "2026-03-01", done: true }, ["all", "done"]],
    ["done today, due today: stays under Hoy", "tareas", { due: TODAY, done: true }, ["all", "today", "done"]],
    ["routine logged today is completed though not done", "rutinas", { due: "2026-03-01", log: [TODAY] }, ["all", "done"]],
    ["routine done yesterday is open today", "rutinas", { due: TODAY, done: true, log: ["2026-03-04"] }, ["all", "open", "today"]],
  ];
  it.each(cases)("%s", (_name, type, over, want) => {
    const it = item(over);
    expect((["all", "open", "today", "done"] as ListFilter[]).filter((f) => passesFilter(it, f, type, TODAY))).toEqual(want);
  });
});

describe("due order", () => {
  it("by day, then time with none first; undated last", () => {
    const xs = [
      item({ id: "undated" }),
      item({ id: "d2-10", due: "2026-03-02", time: "10:00" }),
      item({ id: "d2", due: "2026-03-02" }),
      item({ id: "d1-23", due: "2026-03-01", time: "23:00" }),
      item({ id: "undated-2" }),
      item({ id: "d2-09", due: "2026-03-02", time: "09:00" }),
    ];
    expect(xs.sort(byDue).map((x) => x.id)).toEqual(["d1-23", "d2", "d2-09", "d2-10", "undated", "undated-2"]);
  });
});

describe("list-mode sections", () => {
  const tasks = () => [
    item({ id: "t-late", due: "2026-03-01", status: "todo" }),
    item({ id: "t-undated", status: "todo" }),
    item({ id: "t-early", due: "2026-02-01", status: "todo" }),
    item({ id: "doing", status: "doing" }),
    item({ id: "done", status: "done", done: true }),
  ];
  const shape = (type: ListType, items: Item[], filter: ListFilter) =>
    listSections(type, items, filter, TODAY).map((s) => [s.title, s.add, s.items.map((i) => i.id)]);

  it("status types: one per status in due order; done only when it has items, without an add field", () => {
    expect(shape("tareas", tasks(), "all")).toEqual([
      ["Por hacer", "todo", ["t-early", "t-late", "t-undated"]],
      ["En curso", "doing", ["doing"]],
      ["Hecho", null, ["done"]],
    ]);
    expect(shape("personalizada", tasks().slice(0, 3), "all").map((s) => s[0])).toEqual(["Por hacer", "En curso"]);
  });

  it("status types under Completadas keep their empty open sections and add fields", () => {
    expect(shape("trabajos", tasks(), "done")).toEqual([
      ["Por hacer", "todo", []],
      ["En curso", "doing", []],
      ["Hecho", null, ["done"]],
    ]);
  });

  it.each<[ListType, string, string]>([
    ["cobros", "Por cobrar", "Cobrados"],
    ["economia", "Próximos pagos", "Movimientos"],
    ["rutinas", "Pendientes hoy", "Hechas hoy"],
    ["alimentacion", "Pendientes", "Comidas registradas"],
    ["recordatorios", "Pendientes", "Completados"],
    ["reuniones", "Pendientes", "Completados"],
  ])("%s: open in due order, then completed by last change", (type, first, second) => {
    const xs = [
      item({ id: "b", due: "2026-03-09" }),
      item({ id: "old", done: true, log: [TODAY], updatedAt: 1 }),
      item({ id: "a", due: "2026-03-02", log: ["2026-03-01"] }),
      item({ id: "new", done: true, log: [TODAY], updatedAt: 9 }),
    ];
    expect(shape(type, xs, "all")).toEqual([
      [first, "todo", ["a", "b"]],
      [second, null, ["new", "old"]],
    ]);
    expect(shape(type, xs.slice(0, 1), "all")).toEqual([[first, "todo", ["b"]]]);
  });
});

describe("board columns", () => {
  it("by status in the document's order, filtered", () => {
    const xs = [item({ id: "z", due: "2026-03-09" }), item({ id: "a", due: "2026-03-01" }), item({ id: "d", status: "done", done: true, due: "2026-03-01" })];
    const cols = (f: ListFilter) => boardColumns("rutinas", xs, f, TODAY).map((c) => [c.key, c.items.map((i) => i.id)]);
    expect(cols("all")).toEqual([["todo", ["z", "a"]], ["doing", []], ["done", ["d"]]]);
    // A routine is completed by its log, so a card in "Hecho" can still be open today.
    expect(cols("open")).toEqual([["todo", ["z", "a"]], ["doing", []], ["done", ["d"]]]);
    expect(cols("today")).toEqual([["todo", ["a"]], ["doing", []], ["done", ["d"]]]);
  });
});

describe("tiles", () => {
  const money = (type: ListType, xs: Partial<Item>[]) => listTiles(type, xs.map((x) => item(x)), TODAY).map((t) => [t.label, t.value, t.tone ?? ""]);

  it("economia: income, expenses and balance, which can be negative", () => {
    expect(money("economia", [{ amount: 900000, kind: "in" }, { amount: 15000 }, { amount: null }])).toEqual([
      ["Ingresos", "$ 900.000", "ok"],
      ["Gastos", "$ 15.000", ""],
      ["Balance", "$ 885.000", "acc"],
    ]);
    expect(money("economia", [{ amount: 1500 }, { amount: 250.5 }])[2]).toEqual(["Balance", "$ -1.750", "acc"]);
  });

  it("cobros: to collect and collected", () => {
    expect(money("cobros", [{ amount: 100 }, { amount: 50, done: true }, { amount: 25 }])).toEqual([
      ["Por cobrar", "$ 125", ""],
      ["Cobrado", "$ 50", "ok"],
    ]);
  });

  it("rutinas: done today and best streak, only with items; other types have none", () => {
    expect(money("rutinas", [{ log: ["2026-03-03", "2026-03-04", TODAY] }, { log: ["2026-03-04"] }, { log: [] }])).toEqual([
      ["Hechas hoy", "1 de 3", ""],
      ["Mejor racha", "3 días", ""],
    ]);
    expect(money("rutinas", [])).toEqual([]);
    expect(money("tareas", [{ amount: 5 }])).toEqual([]);
  });
});
