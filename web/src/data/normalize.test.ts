import { describe, expect, it, vi } from "vitest";
import { withinBounds } from "./jsonBounds";
import { newTally, normalizeRecord, readData } from "./normalize";
import type { AppData } from "./records";
import type { Item } from "./records";

const T = 1772712000000;

// The four collections of a document read from outside.
const dataOf = (raw: unknown, known?: AppData): AppData => readData(raw, newTally(), known).data;

function item(over: Record<string, unknown> = {}): Record<string, unknown> {
  return {
    id: "i1", listId: "l1", title: "Tarea", done: false, status: "todo", due: null, time: "", prio: 0, desc: "", subs: [], files: [],
    amount: null, client: "", kind: "out", cat: "", meal: "", repeat: "", log: [], link: "", people: 0, remind: "none",
    device: "win", createdAt: T, updatedAt: T, ...over,
  };
}

describe("a document from outside", () => {
  it.each([
    ["null", null],
    ["a number", 5],
    ["a text", "{}"],
    ["an array", [{ items: {} }]],
  ])("%s gives the empty document", (_name, raw) => {
    expect(dataOf(raw)).toEqual({ folders: {}, lists: {}, items: {}, notes: {} });
  });

  it.each([
    ["missing", undefined],
    ["null", null],
    ["a text", "items"],
  ])("a collection that is %s counts as empty", (_name, items) => {
    expect(dataOf({ items, notes: { n: { id: "n", updatedAt: 1 } } }).items).toEqual({});
  });

  it("keeps exactly the four collections, in their order", () => {
    expect(Object.keys(dataOf({ notes: {}, extra: {}, folders: {} }))).toEqual(["folders", "lists", "items", "notes"]);
  });

  it.each([
    ["null", null],
    ["a number", 3],
    ["a text", "i1"],
    ["an array", [item()]],
    ["an id that another entry has as its key", item({ id: "ok" })],
    ["no id", item({ id: undefined })],
  ])("drops a record that is %s", (_name, rec) => {
    expect(dataOf({ items: { i1: rec, ok: item({ id: "ok" }) } }).items).toEqual({ ok: item({ id: "ok" }) });
  });

  it("takes a collection stored as an array of records as the map by their ids", () => {
    const d = dataOf({ items: [item({ id: "i2" }), "x", item({ title: "sin id", id: undefined }), item(), item({ title: "otra vez i2", id: "i2" })] });
    expect(d.items).toEqual({ i2: item({ id: "i2" }), i1: item() });
  });

  it("gives a record whose id differs from its key its own id in the key's place, unless another claims it", () => {
    const d = dataOf({
      items: {
        a: item({ id: "i1" }),
        i2: item({ id: "i2" }),
        b: item({ id: "i2", title: "choca con una clave" }),
        c: item({ id: "i3", title: "choca con otro id" }),
        d: item({ id: "i3" }),
      },
    });
    expect(Object.keys(d.items)).toEqual(["i1", "i2"]);
    expect(d.items.i1).toEqual(item());
  });

  it.each(["__proto__", "constructor", "toString", "hasOwnProperty", "prototype", "valueOf"])(
    "keeps %s like any other name: a record id, a field, a collection, a member of a field",
    (name) => {
      const k = JSON.stringify(name);
      const rec = JSON.stringify(item({ id: name })).replace(/^\{/, `{${k}:{"x":1},"extra":{${k}:2},`);
      const raw = JSON.parse(`{"items":{${k}:${rec},"i1":${JSON.stringify(item())}},${k}:{"h1":{"id":"h1"}}}`);
      const tally = newTally();
      const { data, unknown } = readData(raw, tally);
      expect(Object.keys(data.items)).toEqual([name, "i1"]);
      const r = Object.getOwnPropertyDescriptor(data.items, name)?.value as Record<string, unknown>;
      expect(r).toMatchObject({ id: name, title: "Tarea" });
      expect(Object.getOwnPropertyDescriptor(r, name)?.value).toEqual({ x: 1 });
      expect(Object.getOwnPropertyDescriptor(r.extra, name)?.value).toBe(2);
      expect(Object.keys(unknown)).toEqual([name]);
      expect(tally.lost).toBe(0);
      for (const o of [data.items, r, unknown]) expect(Object.getPrototypeOf(o)).toBe(Object.prototype);
      expect(({} as Record<string, unknown>).x).toBeUndefined();
      // And written again, each is where it was.
      expect(JSON.parse(JSON.stringify({ ...data, ...unknown }))).toEqual(JSON.parse(JSON.stringify({ ...raw, lists: {}, folders: {}, notes: {} })));
    },
  );

  it("keeps a day map to days, whatever the other names", () => {
    const raw = JSON.parse(`{"items":{"i1":${JSON.stringify(item({ counts: { "2026-03-05": 2 } })).replace('"counts":{', '"counts":{"__proto__":1,')}}}`);
    const tally = newTally();
    expect(readData(raw, tally).data.items.i1.counts).toEqual({ "2026-03-05": 2 });
    expect(tally.lost).toBe(1);
  });
});

describe("a document read beside one already held", () => {
  it("takes records equal to the known ones as those very records and checks the rest", () => {
    const known = dataOf({ items: { i1: item(), i2: item({ id: "i2" }) } });
    const raw = JSON.parse(JSON.stringify({ items: { i2: item({ id: "i2" }), i1: item({ title: "Otra", prio: "alta" }), i3: item({ id: "i3", id2: 1 }) } }));
    const d = dataOf(raw, known);
    expect(Object.keys(d.items)).toEqual(["i2", "i1", "i3"]);
    expect(d.items.i2).toBe(known.items.i2);
    expect(d.items.i1).toMatchObject({ title: "Otra", prio: 0 });
    expect(d.items.i3).toBe(raw.items.i3);
  });

  it("still drops what it would drop without them", () => {
    const known = dataOf({ items: { i1: item() } });
    const raw = JSON.parse('{"items":{"i1":' + JSON.stringify(item({ id: "i9" })) + ',"i9":' + JSON.stringify(item({ id: "i9" })) + "}}");
    expect(dataOf(raw, known).items).toEqual({ i9: item({ id: "i9" }) });
  });
});

describe("a record's fields", () => {
  it("gives back a sound record as the same object", () => {
    const raw = item({ goal: 3, counts: { "2026-03-05": 1 }, subs: [{ t: "a", done: true }] });
    expect(normalizeRecord("items", "i1", raw)).toBe(raw);
  });

  it.each<[string, Record<string, unknown>, Partial<Item> | Record<string, unknown>]>([
    ["a stamp past the safe range", { updatedAt: 1e400 }, { updatedAt: 0 }],
    ["a stamp as text", { updatedAt: "5" }, { updatedAt: 0 }],
    ["a fractional creation time", { createdAt: 1.5 }, { createdAt: 0 }],
    ["a title that is not text", { title: 5 }, { title: "" }],
    ["an unknown status", { status: "later" }, { status: "todo" }],
    ["a due day that is not a day key", { due: "mañana" }, { due: null }],
    ["a kind outside in and out", { kind: "both" }, { kind: "out" }],
    ["subtasks that are not a list", { subs: "x" }, { subs: [] }],
    ["broken subtasks", { subs: [null, { t: 5 }, { t: "ok", done: true, extra: 1 }] }, { subs: [{ t: "", done: false }, { t: "ok", done: true, extra: 1 }] }],
    ["an attachment that is not a web address", { files: [{ provider: "gdrive", name: "a", kind: "file", url: "javascript:alert(1)" }] }, { files: [] }],
    ["log entries that are not day keys", { log: ["2026-03-05", 7, "ayer"] }, { log: ["2026-03-05"] }],
    ["a deletion flag that is not a boolean", { deleted: "yes" }, { deleted: undefined }],
    ["an amount that is not a number", { amount: "10" }, { amount: null }],
    ["a stamp one past the safe range", { updatedAt: 2 ** 53 }, { updatedAt: 0 }],
    ["a priority that is not finite", { prio: Infinity }, { prio: 0 }],
    ["a priority that is not a number", { prio: NaN }, { prio: 0 }],
    ["a done flag as text", { done: "true" }, { done: false }],
    ["a time that is null", { time: null }, { time: "" }],
    ["a title present but undefined", { title: undefined }, { title: "" }],
    ["an optional goal that is not finite", { goal: -Infinity }, { goal: undefined }],
    ["an optional unit that is not text", { unit: 3 }, { unit: undefined }],
  ])("%s", (_name, over, want) => {
    const raw = item(over);
    const r = normalizeRecord("items", "i1", raw);
    expect(r).not.toBe(raw);
    expect(r).toEqual({ ...item(), ...want });
  });

  it("drops a routine field of the wrong type and fills missing fields", () => {
    const r = normalizeRecord("items", "i1", { id: "i1", title: "Agua", goal: "ocho", unit: "vasos", counts: { "2026-03-05": "2", "2026-03-04": 3, ayer: 1 } });
    expect(r).not.toHaveProperty("goal");
    expect(r).toMatchObject({ ...item({ title: "Agua", listId: "", createdAt: 0, updatedAt: 0 }), unit: "vasos", counts: { "2026-03-04": 3 } });
  });

  it("keeps fields it does not know, in their place", () => {
    const raw = { id: "n1", future: { x: [1] }, title: 5, html: "<p>a</p>", pinned: false, listId: null, files: [], device: "mac", createdAt: 1, updatedAt: 2 };
    const r = normalizeRecord("notes", "n1", raw)!;
    expect(Object.keys(r)).toEqual(Object.keys(raw));
    expect(r).toMatchObject({ future: { x: [1] }, title: "" });
  });

  it.each([
    ["folders", { id: "f", name: 1 }, { id: "f", name: "", updatedAt: 0, open: true, order: 0 }],
    ["lists", { id: "l", type: 3, order: "1" }, { id: "l", type: "personalizada", order: 0, name: "", icon: "sparkles", color: "gris", folderId: null, updatedAt: 0 }],
    ["lists", { id: "l", type: "viajes", folderId: 3 }, { type: "viajes", folderId: null }],
  ] as const)("%s: %j", (coll, raw, want) => {
    expect(normalizeRecord(coll, raw.id, raw)).toMatchObject(want);
  });
});

describe("the tally a normalisation returns", () => {
  it("counts what one reading drops or replaces, apart from any other reading, and keeps the other members", () => {
    const first = newTally();
    const second = newTally();
    const read = readData({ items: { i1: item({ title: 7 }), x: "roto" }, habits: { h1: { id: "h1" } } }, first);
    readData({ items: { i1: item() } }, second);
    expect(first.lost).toBe(2);
    expect(second.lost).toBe(0);
    expect(read.unknown).toEqual({ habits: { h1: { id: "h1" } } });
    expect(Object.keys(read.data)).toEqual(["folders", "lists", "items", "notes"]);
  });

  it.each([
    ["a name with a lone high surrogate", '{"\\ud800x":1}', { "\ud800x": 1 }, 0],
    ["a name with a lone low surrogate, deep", '{"a":{"b":[{"\\udc00":"v"}]}}', { a: { b: [{ "\udc00": "v" }] } }, 0],
    ["a name that is a whole pair", '{"\\ud83d\\ude00":1}', { "\u{1F600}": 1 }, 0],
    ["a text value with a lone surrogate", '{"a":"x\\ud800"}', { a: "x\uFFFD" }, 1],
    ["both: the name kept, the value mended", '{"\\ud800":"\\ud800"}', { "\ud800": "\uFFFD" }, 1],
  ])("bounds keep %s", (_, text, want, lost) => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const tally = newTally();
    const out = withinBounds(JSON.parse(text), "prueba", tally);
    expect(out).toEqual(want);
    expect(Object.keys(out as object)).toEqual(Object.keys(want));
    expect(tally.lost).toBe(lost);
    warn.mockRestore();
  });

  it("counts what the bounds mend in the same tally", () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const tally = newTally();
    withinBounds({ a: "\ud800", b: 1 }, "prueba", tally);
    expect(tally.lost).toBe(1);
    warn.mockRestore();
  });
});
