import { describe, expect, it } from "vitest";
import type { ListType } from "../../data/constants";
import type { Item } from "../../data/records";
import { makeStore } from "../../store/testing";
import { THURSDAY, TODAY, fixClock } from "../testing/clock";
import { byId, makeItem, makeList } from "../testing/fixtures";
import { cobrosText, firstName, greeting, longDate, meetingsText, nowLineAt, pendingText, todaySets } from "./todaySets";

fixClock();

const TYPES: ListType[] = ["tareas", "recordatorios", "reuniones", "rutinas", "alimentacion", "trabajos", "cobros", "economia", "personalizada"];

/** One list per type (the list id is the type) and the given items. */
function storeWith(...items: (Partial<Item> & { id: string; listId: string })[]) {
  const t = makeStore();
  t.clock.t = THURSDAY.getTime();
  const lists = byId(...TYPES.map((type, order) => makeList({ id: type, name: type, type, order })));
  t.seed({ data: { folders: {}, lists, items: byId(...items.map((i) => makeItem(i))), notes: {} } });
  return t;
}

const sets = (t: ReturnType<typeof storeWith>) => todaySets(t.s().index, t.s().data, TODAY);
const ids = (xs: readonly Item[]) => xs.map((x) => x.id);

describe("the five sets", () => {
  it("to do: task-like types, not done, due today or earlier; by day, then priority, ties in document order", () => {
    const t = storeWith(
      { id: "a", listId: "tareas", due: TODAY, prio: 0 },
      { id: "b", listId: "cobros", due: TODAY, prio: 3 },
      { id: "c", listId: "economia", due: "2026-03-01", prio: 0 },
      { id: "d", listId: "trabajos", due: TODAY, prio: 2 },
      { id: "e", listId: "personalizada", due: TODAY, prio: 0 },
      { id: "f", listId: "tareas", due: "2026-03-04", prio: 1 },
      { id: "late-done", listId: "tareas", due: "2026-03-02", done: true },
      { id: "tomorrow", listId: "tareas", due: "2026-03-06" },
      { id: "undated", listId: "tareas" },
      { id: "reminder", listId: "recordatorios", due: TODAY },
      { id: "meal", listId: "alimentacion", due: TODAY },
    );
    expect(ids(sets(t).todo)).toEqual(["c", "f", "b", "d", "a", "e"]);
  });

  it("agenda: today's meetings, reminders and meals with a time, by time", () => {
    const t = storeWith(
      { id: "m15", listId: "reuniones", due: TODAY, time: "15:00" },
      { id: "r8", listId: "recordatorios", due: TODAY, time: "08:00" },
      { id: "f13", listId: "alimentacion", due: TODAY, time: "13:00", done: true },
      { id: "no-time", listId: "recordatorios", due: TODAY },
      { id: "task", listId: "tareas", due: TODAY, time: "09:00" },
      { id: "tomorrow", listId: "reuniones", due: "2026-03-06", time: "09:00" },
      { id: "m9", listId: "reuniones", due: TODAY, time: "9:00" },
    );
    const s = sets(t);
    expect(ids(s.agenda)).toEqual(["r8", "m9", "f13", "m15"]);
    expect(ids(s.todo)).toEqual(["task"]);
  });

  it("routines due by today, and the day's meeting and cobro counts", () => {
    const t = storeWith(
      { id: "r1", listId: "rutinas", due: "2026-02-01" },
      { id: "r2", listId: "rutinas", due: "2026-03-06" },
      { id: "r3", listId: "rutinas", due: TODAY },
      { id: "m1", listId: "reuniones", due: TODAY, done: true },
      { id: "m2", listId: "reuniones", due: TODAY },
      { id: "m3", listId: "reuniones", due: "2026-03-04" },
      { id: "c1", listId: "cobros", due: TODAY },
      { id: "c2", listId: "cobros", due: TODAY, done: true },
    );
    const s = sets(t);
    expect(ids(s.routines)).toEqual(["r1", "r3"]);
    expect([s.meetings, s.cobros]).toEqual([2, 1]);
  });

  it("follow every edit: done, new due day, deleted item, list type and deleted list", () => {
    const t = storeWith({ id: "a", listId: "tareas", due: TODAY }, { id: "b", listId: "tareas", due: "2026-03-01", prio: 1 }, { id: "c", listId: "cobros", due: TODAY });
    expect(ids(sets(t).todo)).toEqual(["b", "a", "c"]);
    t.s().toggleDone("a");
    expect(ids(sets(t).todo)).toEqual(["b", "c"]);
    t.s().updateItem("b", { due: "2026-03-07" });
    expect(ids(sets(t).todo)).toEqual(["c"]);
    t.s().updateItem("b", { due: TODAY, prio: 3 });
    expect(ids(sets(t).todo)).toEqual(["b", "c"]);
    t.s().updateList("cobros", { type: "reuniones" });
    expect(ids(sets(t).todo)).toEqual(["b"]);
    expect(sets(t).meetings).toBe(1);
    t.s().deleteItem("b");
    expect(ids(sets(t).todo)).toEqual([]);
    t.s().updateList("cobros", { type: "cobros" });
    expect(sets(t).cobros).toBe(1);
    t.s().deleteList("cobros");
    expect(sets(t).cobros).toBe(0);
  });
});

describe("the routines set", () => {
  it("is the same set while only other items change, and follows every change of a routine or its list", () => {
    const t = storeWith(
      { id: "r1", listId: "rutinas", due: TODAY },
      { id: "task", listId: "tareas", due: TODAY },
      { id: "r2", listId: "rutinas", due: "2026-03-01" },
    );
    const first = sets(t).routines;
    expect(ids(first)).toEqual(["r1", "r2"]);
    t.s().toggleDone("task");
    const other = t.s().addItem("tareas", "Otra", { due: "2026-03-01" })!.id;
    expect(sets(t).routines).toBe(first);

    t.s().toggleDone("r1");
    const logged = sets(t).routines;
    expect(logged[0]).toBe(t.s().data.items.r1);
    expect(logged[0].log).toEqual([TODAY]);
    t.s().updateItem("r2", { due: "2026-03-06" });
    expect(ids(sets(t).routines)).toEqual(["r1"]);
    t.s().updateItem("task", { listId: "rutinas" });
    expect(ids(sets(t).routines)).toEqual(["r1", "task"]);
    // By list (the lists' order), then in the document's order.
    t.s().updateList("tareas", { type: "rutinas" });
    t.s().updateItem("task", { listId: "tareas" });
    expect(ids(sets(t).routines)).toEqual(["task", other, "r1"]);
    t.s().deleteList("rutinas");
    expect(ids(sets(t).routines)).toEqual(["task", other]);
    expect(ids(todaySets(t.s().index, t.s().data, "2026-02-28").routines)).toEqual([]);
  });
});

describe("texts", () => {
  it.each([
    [5, "Buen día"],
    [11, "Buen día"],
    [12, "Buenas tardes"],
    [19, "Buenas tardes"],
    [20, "Buenas noches"],
  ])("greeting at %i h is %s", (h, want) => expect(greeting(h)).toBe(want));

  it("first name unless local-only or unnamed", () => {
    expect(firstName({ name: "Lucía Fernández" }, false)).toBe("Lucía");
    expect(firstName({ name: "Lucía Fernández" }, true)).toBeNull();
    expect(firstName({ name: "" }, false)).toBeNull();
    expect(firstName(null, false)).toBeNull();
  });

  it("dates, counts and the place of the now line", () => {
    expect(longDate(THURSDAY)).toBe("jueves, 5 de marzo");
    expect(longDate(new Date(2026, 8, 13))).toBe("domingo, 13 de septiembre");
    expect([pendingText(1), meetingsText(1), meetingsText(0), cobrosText(1), cobrosText(3)]).toEqual(
      ["1 pendientes", "1 reunión", "0 reuniones", "1 cobro vence hoy", "3 cobros vencen hoy"],
    );
    const agenda = ["09:30", "10:00", "15:00"].map((time, i) => makeItem({ id: String(i), listId: "x", time }));
    expect([nowLineAt(agenda, 9 * 60), nowLineAt(agenda, 600), nowLineAt(agenda, 601), nowLineAt(agenda, 16 * 60)]).toEqual([0, 1, 2, -1]);
  });
});
