import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { addDays, dayKey } from "../data/dates";
import { fingerprint } from "../data/dataHelpers";
import type { ListType } from "../data/constants";
import { makeStore } from "./testing";
import type { AppStore } from "./types";

const NOW = new Date(2026, 4, 20, 10).getTime();

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
});
afterEach(() => vi.useRealTimers());

function setup() {
  const t = makeStore();
  t.clock.t = NOW;
  return t;
}

function withList(type: string) {
  const t = setup();
  const listId = t.s().addList({ name: "L", type: type as ListType, icon: "bell", color: "azul", folderId: null });
  return { ...t, listId };
}

describe("adding records", () => {
  it("addFolder and addList count every record, deleted ones too, and stamp", () => {
    const t = setup();
    const f1 = t.s().addFolder("Uno");
    t.freeze();
    t.clock.t = NOW + 5;
    const l1 = t.s().addList({ name: "A", type: "tareas", icon: "bell", color: "azul", folderId: f1 });
    t.s().deleteList(l1);
    const l2 = t.s().addList({ name: "B", type: "tareas", icon: "bell", color: "azul", folderId: null });
    const d = t.s().data;
    expect(d.folders[f1]).toEqual({ id: f1, name: "Uno", open: true, order: 0, updatedAt: NOW });
    expect(Object.keys(d.lists[l2])).toEqual(["name", "type", "icon", "color", "folderId", "id", "order", "updatedAt"]);
    expect(d.lists[l2].order).toBe(1);
    expect(t.s().dirtyAt).toBe(NOW + 5);
    expect(f1).toMatch(/^f/);
    expect(l1).toMatch(/^l/);
  });

  it.each([
    ["rutinas", { repeat: "Diaria", due: "2026-05-20", goal: 1, unit: "", counts: {}, nudge: 0 }],
    ["tareas", { repeat: "", due: null }],
    ["trabajos", { due: null }],
    ["alimentacion", { due: "2026-05-20" }],
    ["reuniones", { due: "2026-05-20" }],
    ["recordatorios", { due: "2026-05-20" }],
    ["economia", { due: "2026-05-20" }],
  ])("addItem in a %s list takes the type's defaults", (type, want) => {
    const t = withList(type);
    t.freeze();
    const item = t.s().addItem(t.listId, "  Hacer algo  ")!;
    expect(item).toMatchObject({ title: "Hacer algo", done: false, status: "todo", remind: "none", kind: "out", device: "win", createdAt: NOW, updatedAt: NOW, ...want });
    expect(t.s().data.items[item.id]).toBe(item);
    if (type !== "rutinas") expect(item).not.toHaveProperty("goal");
    else expect(Object.keys(item).slice(-4)).toEqual(["goal", "unit", "counts", "nudge"]);
  });

  it("addItem applies extra last, marks a done status as done, and refuses blanks and unknown lists", () => {
    const t = withList("tareas");
    expect(t.s().addItem(t.listId, "x", { status: "done", prio: 2 })).toMatchObject({ status: "done", done: true, prio: 2 });
    t.clock.t = NOW + 100;
    const before = t.s().dirtyAt;
    expect(t.s().addItem(t.listId, "   ")).toBeNull();
    expect(t.s().addItem("nope", "x")).toBeNull();
    expect(t.s().addItem("toString", "x")).toBeNull();
    expect(t.s().dirtyAt).toBe(before);
    t.s().deleteList(t.listId);
    expect(t.s().addItem(t.listId, "still there")).not.toBeNull();
  });

  it("addNote, duplicateNote", () => {
    const t = setup();
    const id = t.s().addNote({ title: "Plan", pinned: true, files: [{ provider: "gdrive", name: "a", kind: "file", url: "https://x" }] });
    t.freeze();
    t.clock.t = NOW + 10;
    const copy = t.s().duplicateNote(id)!;
    const n = t.s().data.notes;
    expect(n[copy]).toMatchObject({ title: "Plan (copia)", pinned: false, device: "win", createdAt: NOW + 10 });
    expect(n[copy].files).toEqual(n[id].files);
    expect(n[copy].files).not.toBe(n[id].files);
    const empty = t.s().addNote();
    const emptyCopy = t.s().duplicateNote(empty)!;
    expect(t.s().data.notes[emptyCopy].title).toBe("");
    expect(t.s().duplicateNote("nope")).toBeNull();
  });
});

describe("changing records", () => {
  it("replaces whole records with a new stamp and stamps dirtyAt, on frozen state", () => {
    const t = withList("tareas");
    const item = t.s().addItem(t.listId, "a")!;
    const note = t.s().addNote();
    const fid = t.s().addFolder("F");
    t.freeze();
    t.clock.t = NOW + 1000;
    t.s().updateItem(item.id, { status: "doing" });
    t.s().updateList(t.listId, { name: "Nuevo" });
    t.s().toggleFolder(fid);
    t.s().updateNote(note, { html: "<p>x</p>" });
    const d = t.s().data;
    expect(d.items[item.id]).toMatchObject({ status: "doing", done: false, updatedAt: NOW + 1000 });
    expect(d.lists[t.listId]).toMatchObject({ name: "Nuevo", updatedAt: NOW + 1000 });
    expect(d.folders[fid]).toMatchObject({ open: false, updatedAt: NOW + 1000 });
    expect(d.notes[note]).toMatchObject({ html: "<p>x</p>", device: "win", updatedAt: NOW + 1000 });
    expect(t.s().dirtyAt).toBe(NOW + 1000);
  });

  it("a change on a clock behind the record's stamp still stamps later", () => {
    const t = withList("tareas");
    const item = t.s().addItem(t.listId, "a", { updatedAt: NOW + 3_600_000 })!;
    t.freeze();
    t.s().updateItem(item.id, { title: "b" });
    const u = t.s().data.items[item.id].updatedAt;
    expect(u).toBeGreaterThan(NOW + 3_600_000);
    expect(u).toBeLessThanOrEqual(NOW + 3_600_000 + 1000);
  });

  it("delete and restore travel as edits; restore of another kind looks in lists", () => {
    const t = withList("tareas");
    const item = t.s().addItem(t.listId, "a")!;
    const note = t.s().addNote();
    t.freeze();
    t.s().deleteItem(item.id);
    t.s().deleteNote(note);
    t.s().deleteList(t.listId);
    expect(t.s().data.items[item.id].deleted).toBe(true);
    expect(t.s().data.notes[note].deleted).toBe(true);
    expect(t.s().data.lists[t.listId].deleted).toBe(true);
    t.s().restore("folder", t.listId);
    t.s().restore("item", item.id);
    t.s().restore("note", note);
    expect(t.s().data.lists[t.listId].deleted).toBe(false);
    expect(t.s().data.items[item.id].deleted).toBe(false);
    expect(t.s().data.notes[note].deleted).toBe(false);
  });

  it.each([
    ["updateItem", (s: AppStore) => s.updateItem("nope", { title: "x" })],
    ["updateNote", (s: AppStore) => s.updateNote("nope", { title: "x" })],
    ["deleteItem", (s: AppStore) => s.deleteItem("__proto__")],
    ["restore", (s: AppStore) => s.restore("note", "nope")],
    ["toggleFolder", (s: AppStore) => s.toggleFolder("constructor")],
  ])("%s of an unknown id changes no record but stamps", (_name, act) => {
    const t = withList("tareas");
    t.s().addItem(t.listId, "a");
    const fp = fingerprint(t.s().data);
    t.freeze();
    t.clock.t = NOW + 7;
    act(t.s());
    expect(fingerprint(t.s().data)).toBe(fp);
    expect(t.s().dirtyAt).toBe(NOW + 7);
  });

  it.each([
    ["todo", false, "done", true],
    ["doing", false, "done", true],
    ["done", true, "todo", false],
    ["doing", true, "doing", false],
  ])("toggleDone from %s (done %s) gives %s (done %s)", (status, done, wantStatus, wantDone) => {
    const t = withList("tareas");
    const item = t.s().addItem(t.listId, "a", { status: status as never, done })!;
    t.freeze();
    t.s().toggleDone(item.id);
    expect(t.s().data.items[item.id]).toMatchObject({ status: wantStatus, done: wantDone });
  });
});

describe("routines", () => {
  it("toggleDone fills a partial day and empties a logged one", () => {
    const t = withList("rutinas");
    const today = dayKey();
    const item = t.s().addItem(t.listId, "Agua", { goal: 8, counts: { [today]: 3 } })!;
    t.freeze();
    t.s().toggleDone(item.id);
    expect(t.s().data.items[item.id]).toMatchObject({ counts: { [today]: 8 }, log: [today], done: true, status: "done" });
    t.freeze();
    t.s().toggleDone(item.id);
    expect(t.s().data.items[item.id]).toMatchObject({ counts: {}, log: [], done: false, status: "todo" });
  });

  it("toggleRoutineDay on another day leaves done and status alone", () => {
    const t = withList("rutinas");
    const y = addDays(dayKey(), -1);
    const item = t.s().addItem(t.listId, "Correr")!;
    t.freeze();
    t.s().toggleRoutineDay(item.id, y);
    expect(t.s().data.items[item.id]).toMatchObject({ log: [y], counts: { [y]: 1 }, done: false, status: "todo" });
    t.s().toggleRoutineDay(item.id, y);
    expect(t.s().data.items[item.id]).toMatchObject({ log: [], counts: {} });
  });

  it("bumpHabit reports only the step that completes today's goal", () => {
    const t = withList("rutinas");
    const today = dayKey();
    const item = t.s().addItem(t.listId, "Flexiones", { goal: 20, counts: { [today]: 17 } })!;
    t.freeze();
    expect(t.s().bumpHabit(item.id, 5)).toBe(true);
    expect(t.s().data.items[item.id]).toMatchObject({ counts: { [today]: 20 }, log: [today], done: true });
    expect(t.s().bumpHabit(item.id, 5)).toBe(false);
    expect(t.s().bumpHabit("nope", 1)).toBe(false);
  });

  it("actions on unknown ids return at once without a stamp", () => {
    const t = setup();
    t.clock.t = NOW + 9;
    t.s().toggleDone("nope");
    t.s().toggleRoutineDay("nope", dayKey());
    expect(t.s().dirtyAt).toBe(0);
  });
});

describe("createSuggestedLists", () => {
  it.each([
    ["nothing chosen", {}, [], []],
    ["only tareas", { tareas: true }, [], [["Tareas", null]]],
    ["cobros and rutinas", { cobros: true, rutinas: true }, ["Trabajo", "Personal"], [["Rutinas", "Personal"], ["Cobros", "Trabajo"]]],
    ["reuniones", { reuniones: true }, ["Trabajo"], [["Reuniones", "Trabajo"]]],
  ])("%s", (_name, chosen, folders, lists) => {
    const t = setup();
    const none = { tareas: false, recordatorios: false, reuniones: false, rutinas: false, alimentacion: false, trabajos: false, cobros: false, economia: false };
    t.seed({ suggest: { ...none, ...chosen } });
    t.s().createSuggestedLists();
    const d = t.s().data;
    const fnames = Object.values(d.folders).map((f) => f.name);
    expect(fnames).toEqual(folders);
    const byId = Object.fromEntries(Object.values(d.folders).map((f) => [f.id, f.name]));
    expect(Object.values(d.lists).map((l) => [l.name, l.folderId === null ? null : byId[l.folderId]])).toEqual(lists);
    for (const l of Object.values(d.lists)) expect(l).toMatchObject({ icon: expect.any(String), color: expect.any(String) });
  });
});
