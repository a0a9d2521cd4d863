import { describe, expect, it } from "vitest";
import type { ListType } from "../../data/constants";
import type { Item } from "../../data/records";
import { TODAY, fixClock } from "../testing/clock";
import { makeItem, makeList } from "../testing/fixtures";
import { amountFigure, dueChip, metaChips, pips, rowFigures } from "./itemFigures";
import type { MetaChip } from "./itemFigures";

// Thursday 5 March 2026; weekDays() runs from Monday the 2nd.
fixClock();

const item = (over: Partial<Item> = {}) => makeItem({ id: "i1", listId: "l1", ...over });
const listOf = (type: ListType) => makeList({ id: "l1", name: "Mi lista", type, color: "azul" });

/** A chip as "class|icon|text" (or its kind for the routine's streak and week strip). */
function show(c: MetaChip): string {
  switch (c.kind) {
    case "chip":
      return `${c.cls}|${c.icon ?? "-"}|${c.text}`;
    case "prio":
      return `${c.cls}|flag|${c.text}`;
    case "streak":
      return `streak|flame|${c.text}`;
    case "week":
      return `wk|${c.color}`;
    case "list":
      return `list|${c.color}|${c.text}`;
  }
}

describe("meta chips by type", () => {
  it.each<[string, ListType, Partial<Item>, string[]]>([
    ["meeting today with link and people", "reuniones", { due: TODAY, time: "09:30", link: "https://x", people: 4, prio: 3, client: "Ana" },
      ["chip today|clock|Hoy · 09:30", "chip|video|Videollamada", "chip|users|4"]],
    ["meeting yesterday is never late", "reuniones", { due: "2026-03-04" }, ["chip|clock|Ayer"]],
    ["meeting today done", "reuniones", { due: TODAY, done: true }, ["chip|clock|Hoy"]],
    ["routine without repeat", "rutinas", { repeat: "", log: ["2026-03-04", TODAY], due: TODAY, prio: 2 },
      ["chip|repeat|Sin repetir", "streak|flame|2 días", "wk|azul"]],
    ["routine streak of one says días", "rutinas", { repeat: "Diaria", log: [TODAY] }, ["chip|repeat|Diaria", "streak|flame|1 días", "wk|azul"]],
    ["meal without a name, with time", "alimentacion", { time: "13:00", due: TODAY }, ["chip|utensils|Comida", "chip|clock|13:00"]],
    ["meal named, no time", "alimentacion", { meal: "Cena" }, ["chip|utensils|Cena"]],
    ["task with everything", "tareas", { due: "2026-03-09", time: "18:00", status: "doing", prio: 2, client: "Ana", cat: "Ocio",
      subs: [{ t: "a", done: true }, { t: "b", done: false }], files: [{ provider: "gdrive", name: "x", kind: "file", url: "https://x" }] },
      ["chip|calendar|lun, 9 mar · 18:00", "chip acc|-|En curso", "prio|flag|Alta", "chip|squareCheck|1/2", "chip|paperclip|1"]],
    ["job with client, urgent, doing", "trabajos", { status: "doing", client: "Ana", prio: 3 }, ["chip acc|-|En curso", "chip|user|Ana", "prio p3|flag|Urgente"]],
    ["personal list never shows status", "personalizada", { status: "doing", prio: 1 }, []],
    ["reminder due today rings", "recordatorios", { due: TODAY, time: "08:00" }, ["chip today|bell|Hoy · 08:00"]],
    ["money with a category", "economia", { cat: "Comida", client: "Ana" }, ["chip|tag|Comida"]],
    ["cobro with client", "cobros", { due: "2026-03-06", client: "Estudio Sur" }, ["chip|calendar|Vence mañana", "chip|user|Estudio Sur"]],
  ])("%s", (_name, type, over, want) => {
    expect(metaChips(item(over), listOf(type), false).map(show)).toEqual(want);
  });

  it("the list chip comes first when asked for and the list exists", () => {
    const it = item({ due: TODAY });
    expect(metaChips(it, listOf("tareas"), true).map(show)).toEqual(["list|azul|Mi lista", "chip today|calendar|Hoy"]);
    expect(metaChips(it, undefined, true).map(show)).toEqual(["chip today|calendar|Hoy"]);
  });
});

describe("the due chip", () => {
  it.each<[ListType, Partial<Item>, string | null]>([
    ["tareas", { due: null }, null],
    ["tareas", { due: "2026-03-04" }, "chip late|Ayer"],
    ["tareas", { due: "2026-03-04", done: true }, "chip|Ayer"],
    ["tareas", { due: TODAY }, "chip today|Hoy"],
    ["tareas", { due: TODAY, done: true }, "chip|Hoy"],
    ["tareas", { due: "2026-03-06", time: "07:05" }, "chip|Mañana · 07:05"],
    ["cobros", { due: "2026-03-04" }, "chip late|Vencido · Ayer"],
    ["cobros", { due: "2026-03-06" }, "chip|Vence mañana"],
    ["cobros", { due: "2026-03-09" }, "chip|Vence lun, 9 mar"],
    ["cobros", { due: TODAY }, "chip today|Vence hoy"],
    ["cobros", { due: "2026-03-04", done: true }, "chip ok|Cobrado"],
    ["cobros", { due: "2026-03-09", done: true, time: "10:00" }, "chip ok|Cobrado"],
  ])("%s %o gives %s", (type, over, want) => {
    const c = dueChip(item(over), type, new Date());
    expect(c && c.kind === "chip" ? `${c.cls}|${c.text}` : c).toBe(want);
  });

  it("is a bell for reminders and a calendar elsewhere", () => {
    const icon = (t: ListType) => {
      const c = dueChip(item({ due: TODAY }), t);
      return c && c.kind === "chip" ? c.icon : null;
    };
    expect([icon("recordatorios"), icon("tareas"), icon("cobros")]).toEqual(["bell", "calendar", "calendar"]);
  });
});

describe("amounts", () => {
  it.each<[ListType, Partial<Item>, string | null]>([
    ["cobros", { amount: 185000 }, "amt|$ 185.000"],
    ["cobros", { amount: 0 }, null],
    ["cobros", { amount: null }, null],
    ["economia", { amount: 15000 }, "amt|\u2212 15.000"],
    ["economia", { amount: 900000, kind: "in" }, "amt in|+ 900.000"],
    ["tareas", { amount: 500 }, null],
  ])("%s %o", (type, over, want) => {
    const a = amountFigure(item(over), type);
    expect(a ? `${a.cls}|${a.text}` : a).toBe(want);
  });
});

describe("routine figures", () => {
  it("a goal of 1 is not counted; other types are checked by done", () => {
    expect(rowFigures(item({ goal: 1, log: [TODAY] }), "rutinas", TODAY)).toEqual({ checked: true, goal: 1, count: 1, step: 1, counted: false });
    expect(rowFigures(item({ done: true, log: [] }), "tareas", TODAY)).toMatchObject({ checked: true, counted: false });
  });

  it("goal 30 with 10 done: counter, four of twelve pips, a step of 5", () => {
    const f = rowFigures(item({ goal: 30, counts: { [TODAY]: 10 } }), "rutinas", TODAY);
    expect(f).toEqual({ checked: false, goal: 30, count: 10, step: 5, counted: true });
    expect(pips(f.count, f.goal)).toEqual({ n: 12, lit: 4 });
    expect(pips(3, 8)).toEqual({ n: 8, lit: 3 });
  });

  it("a routine done yesterday is not checked today, whatever its done flag", () => {
    expect(rowFigures(item({ goal: 1, done: true, log: ["2026-03-04"] }), "rutinas", TODAY).checked).toBe(false);
  });
});
