import fc from "fast-check";
import { describe, expect, it } from "vitest";
import type { AppData } from "../data/records";
import { DataIndexer } from "./dataIndex";
import type { DataIndex } from "./dataIndex";
import { byId, makeItem, makeList } from "../views/testing/fixtures";
import { makeStore } from "./testing";
import type { AppStore } from "./types";

const DAYS = ["2026-03-04", "2026-03-05", "2026-03-06", null];
const TYPES = ["tareas", "reuniones", "rutinas", "personalizada"] as const;

// One random action on the store, over small pools of ids so actions meet the same records.
const action = fc.oneof(
  fc.record({ k: fc.constant("addList"), type: fc.constantFrom(...TYPES), order: fc.integer({ min: 0, max: 3 }) }),
  fc.record({ k: fc.constant("addItem"), list: fc.nat(5), due: fc.constantFrom(...DAYS), done: fc.boolean() }),
  fc.record({ k: fc.constant("updateItem"), item: fc.nat(20), list: fc.nat(5), due: fc.constantFrom(...DAYS), what: fc.nat(4) }),
  fc.record({ k: fc.constant("updateList"), list: fc.nat(5), type: fc.constantFrom(...TYPES), what: fc.nat(3) }),
  fc.record({ k: fc.constant("note"), note: fc.nat(6), what: fc.nat(4) }),
  fc.record({ k: fc.constant("adopt"), drop: fc.nat(20) }),
);
type Action = typeof action extends fc.Arbitrary<infer A> ? A : never;

function run(s: AppStore, a: Action) {
  const lists = Object.keys(s.data.lists);
  const items = Object.keys(s.data.items);
  const notes = Object.keys(s.data.notes);
  const at = <T>(xs: T[], i: number) => (xs.length ? xs[i % xs.length] : undefined);
  switch (a.k) {
    case "addList":
      s.addList({ name: "L", type: a.type, icon: "bell", color: "azul", folderId: null });
      s.updateList(at(Object.keys(s.data.lists), lists.length)!, { order: a.order });
      return;
    case "addItem": {
      const l = at(lists, a.list);
      if (l) s.addItem(l, "x", { due: a.due, status: a.done ? "done" : "todo" });
      return;
    }
    case "updateItem": {
      const id = at(items, a.item);
      if (!id) return;
      if (a.what === 0) s.toggleDone(id);
      else if (a.what === 1) s.updateItem(id, { due: a.due });
      else if (a.what === 2) s.updateItem(id, { listId: at(lists, a.list) ?? "nope" });
      else if (a.what === 3) s.deleteItem(id);
      else s.restore("item", id);
      return;
    }
    case "updateList": {
      const id = at(lists, a.list);
      if (!id) return;
      if (a.what === 0) s.updateList(id, { type: a.type });
      else if (a.what === 1) s.deleteList(id);
      else if (a.what === 2) s.restore("list", id);
      else s.updateList(id, { order: a.list });
      return;
    }
    case "note": {
      const id = at(notes, a.note);
      if (!id || a.what === 0) s.addNote({ pinned: a.note % 2 === 0 });
      else if (a.what === 1) s.updateNote(id, { pinned: !s.data.notes[id].pinned });
      else if (a.what === 2) s.deleteNote(id);
      else s.updateNote(id, { title: "t" + a.note });
      return;
    }
    case "adopt": {
      // A document from elsewhere, with one item gone (as a purge would leave it).
      const d = JSON.parse(JSON.stringify(s.data)) as AppData;
      const gone = at(Object.keys(d.items), a.drop);
      if (gone) delete d.items[gone];
      s.adoptData(d);
    }
  }
}

function comparable(idx: DataIndex) {
  const { rev: _rev, ...rest } = idx;
  return JSON.parse(JSON.stringify(rest));
}

describe("the data index", () => {
  it("kept change by change equals one built from scratch", () => {
    fc.assert(
      fc.property(fc.array(action, { maxLength: 60 }), (actions) => {
        const t = makeStore();
        for (const a of actions) {
          run(t.s(), a);
          const fresh = new DataIndexer(JSON.parse(JSON.stringify(t.s().data))).current;
          expect(comparable(t.s().index)).toEqual(comparable(fresh));
        }
      }),
      { numRuns: 150 },
    );
    // 150 runs take a few seconds alone, and many times that when the machine is busy.
  }, 60_000);

  it.each(["__proto__", "constructor", "toString", "hasOwnProperty"])("counts the items of a list whose id is %s like any other", (listId) => {
    const lists: Record<string, unknown> = {};
    Object.defineProperty(lists, listId, { value: makeList({ id: listId, type: "tareas" }), enumerable: true, writable: true, configurable: true });
    const items = byId(makeItem({ id: "i1", listId, due: "2026-03-05" }), makeItem({ id: "i2", listId: "otra" }));
    const t = makeStore();
    t.s().adoptData({ folders: {}, lists: lists as AppData["lists"], items, notes: {} });
    const { index } = t.s();
    expect([index.openCount[listId], index.listItemIds[listId], index.days["2026-03-05"]?.openTasks]).toEqual([1, ["i1"], 1]);
    // A list nobody has counts nothing, whatever its name.
    expect([index.openCount.isPrototypeOf, index.listItemIds.isPrototypeOf]).toEqual([undefined, undefined]);
    // And change by change, as the store keeps it.
    t.s().toggleDone("i1");
    t.s().addItem(listId, "otra más");
    expect(t.s().index.listItemIds[listId]).toHaveLength(2);
    expect(t.s().index.openCount[listId]).toBe(1);
  });

  it("keeps the parts an edit does not touch", () => {
    const t = makeStore();
    const a = t.s().addList({ name: "A", type: "tareas", icon: "bell", color: "azul", folderId: null });
    const b = t.s().addList({ name: "B", type: "tareas", icon: "bell", color: "azul", folderId: null });
    const ia = t.s().addItem(a, "en A", { due: "2026-03-05" })!;
    t.s().addItem(b, "en B", { due: "2026-03-06" });
    const n = t.s().addNote({ pinned: true });
    const before = t.s().index;

    t.s().updateNote(n, { title: "otro título" });
    const afterNote = t.s().index;
    expect(afterNote).not.toBe(before);
    for (const part of ["activeLists", "activeFolders", "openCount", "listItemIds", "days", "pinnedNoteIds"] as const) {
      expect(afterNote[part]).toBe(before[part]);
    }

    t.s().toggleDone(ia.id);
    const afterToggle = t.s().index;
    expect(afterToggle.listItemIds).toBe(before.listItemIds);
    expect(afterToggle.openCount).not.toBe(before.openCount);
    expect(afterToggle.days["2026-03-06"]).toBe(before.days["2026-03-06"]);
    expect(afterToggle.days["2026-03-05"]).toMatchObject({ total: 1, done: 1, openTasks: 0 });
  });
});
