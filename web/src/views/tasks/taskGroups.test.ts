import { describe, expect, it } from "vitest";
import type { ListType } from "../../data/constants";
import type { Item } from "../../data/records";
import type { TaskFilter } from "../../store";
import { makeStore } from "../../store/testing";
import { THURSDAY, TODAY, fixClock } from "../testing/clock";
import { byId, makeItem, makeList } from "../testing/fixtures";
import { taskGroups } from "./taskGroups";

fixClock();

// Lists in `order` unlike their document order, so the groups' order is seen to follow `order`.
const LISTS: [string, ListType, number][] = [
  ["work", "trabajos", 2],
  ["tasks", "tareas", 0],
  ["meet", "reuniones", 1],
  ["habits", "rutinas", 3],
  ["meals", "alimentacion", 4],
  ["remind", "recordatorios", 5],
  ["gone", "tareas", 6],
];

function storeWith(...items: (Partial<Item> & { id: string; listId: string })[]) {
  const t = makeStore();
  t.clock.t = THURSDAY.getTime();
  const lists = byId(...LISTS.map(([id, type, order]) => makeList({ id, name: id, type, order, deleted: id === "gone" })));
  t.seed({ data: { folders: {}, lists, items: byId(...items.map((i) => makeItem(i))), notes: {} } });
  return t;
}

const ITEMS: (Partial<Item> & { id: string; listId: string })[] = [
  { id: "undated", listId: "tasks" },
  { id: "late", listId: "tasks", due: "2026-03-01" },
  { id: "late-done", listId: "tasks", due: "2026-03-01", done: true, status: "done" },
  { id: "today", listId: "work", due: TODAY },
  { id: "in7", listId: "tasks", due: "2026-03-12" },
  { id: "in8", listId: "work", due: "2026-03-13" },
  { id: "today-2", listId: "tasks", due: TODAY, time: "08:00" },
  { id: "today-1", listId: "tasks", due: TODAY, time: "09:00" },
  { id: "rem", listId: "remind", due: "2026-03-04" },
  { id: "meeting", listId: "meet", due: TODAY },
  { id: "routine", listId: "habits", due: TODAY },
  { id: "meal", listId: "meals", due: TODAY },
  { id: "hidden", listId: "gone", due: TODAY },
  { id: "deleted", listId: "tasks", due: TODAY, deleted: true },
  { id: "done-undated", listId: "work", done: true, status: "done" },
];

describe("all tasks", () => {
  it.each<[TaskFilter, [string, string[]][]]>([
    ["today", [["tasks", ["late", "today-2", "today-1"]], ["work", ["today"]], ["remind", ["rem"]]]],
    ["week", [["tasks", ["late", "today-2", "today-1", "in7"]], ["work", ["today"]], ["remind", ["rem"]]]],
    ["all", [["tasks", ["late", "today-2", "today-1", "in7", "undated"]], ["work", ["today", "in8"]], ["remind", ["rem"]]]],
    ["done", [["tasks", ["late-done"]], ["work", ["done-undated"]]]],
  ])("%s: groups in list order, by due day with ties in document order", (filter, want) => {
    const t = storeWith(...ITEMS);
    const groups = taskGroups(t.s().index, t.s().data, filter, TODAY);
    expect(groups.map((g) => [g.list.id, g.items.map((i) => i.id)])).toEqual(want);
  });

  it("follows edits, and lists without matches are left out", () => {
    const t = storeWith(...ITEMS);
    const ids = (f: TaskFilter) => taskGroups(t.s().index, t.s().data, f, TODAY).map((g) => [g.list.id, g.items.map((i) => i.id)]);
    t.s().toggleDone("today");
    expect(ids("today")).toEqual([["tasks", ["late", "today-2", "today-1"]], ["remind", ["rem"]]]);
    expect(ids("done")).toEqual([["tasks", ["late-done"]], ["work", ["today", "done-undated"]]]);
    t.s().updateItem("rem", { due: "2026-03-20" });
    t.s().updateList("tasks", { type: "reuniones" });
    expect(ids("today")).toEqual([]);
  });
});
