import fc from "fast-check";
import { describe, expect, it } from "vitest";
import * as DataHelpers from "./dataHelpers";
import { emptyData, fingerprint, mergeData, purgeOld } from "./dataHelpers";
import type { AppData } from "./records";

const DAY = 86_400_000;

// Small documents built from (id, stamp, deleted) triples; records carry a payload so that which
// side won is visible, and their own ids.
function doc(parts: Partial<Record<keyof AppData, Record<string, object>>>): AppData {
  const d = emptyData() as unknown as Record<string, Record<string, object>>;
  for (const [coll, m] of Object.entries(parts)) {
    for (const [id, r] of Object.entries(m)) d[coll][id] = { id, ...r };
  }
  return d as unknown as AppData;
}

function deepFreeze<T>(v: T): T {
  if (v && typeof v === "object") {
    for (const k of Object.keys(v)) deepFreeze((v as Record<string, unknown>)[k]);
    Object.freeze(v);
  }
  return v;
}

describe("DataHelpers module", () => {
  it("exports exactly the four shared functions", () => {
    expect(Object.keys(DataHelpers).sort()).toEqual(["emptyData", "fingerprint", "mergeData", "purgeOld"]);
  });

  it("emptyData is a new document each time", () => {
    const a = emptyData();
    a.items.x = {} as never;
    expect(emptyData()).toEqual({ folders: {}, lists: {}, items: {}, notes: {} });
    expect(Object.keys(emptyData())).toEqual(["folders", "lists", "items", "notes"]);
  });
});

describe("mergeData", () => {
  it.each([
    ["only in b: appended after a's", { x: { v: "a", updatedAt: 1 } }, { y: { v: "b", updatedAt: 1 } }, [["x", "a"], ["y", "b"]]],
    ["only in a: kept", { x: { v: "a", updatedAt: 1 } }, {}, [["x", "a"]]],
    ["b newer: b wins in a's place", { x: { v: "a", updatedAt: 1 }, z: { v: "a", updatedAt: 1 } }, { x: { v: "b", updatedAt: 2 } }, [["x", "b"], ["z", "a"]]],
    ["a newer: a stays", { x: { v: "a", updatedAt: 3 } }, { x: { v: "b", updatedAt: 2 } }, [["x", "a"]]],
    ["a tie goes to the greater canonical text: a's", { x: { v: "b", updatedAt: 5 } }, { x: { v: "a", updatedAt: 5, deleted: true } }, [["x", "b"]]],
    ["a tie goes to the greater canonical text: b's", { x: { v: "a", updatedAt: 5 } }, { x: { v: "b", updatedAt: 5 } }, [["x", "b"]]],
    ["b stamped 1, a unstamped: b wins", { x: { v: "a" } }, { x: { v: "b", updatedAt: 1 } }, [["x", "b"]]],
    ["neither stamped: a tie, settled by content", { x: { v: "a" } }, { x: { v: "b" } }, [["x", "b"]]],
    ["b deleted later: deletion travels", { x: { v: "a", updatedAt: 1 } }, { x: { v: "b", updatedAt: 2, deleted: true } }, [["x", "b"]]],
  ])("%s", (_name, am, bm, want) => {
    const out = mergeData(doc({ items: am }), doc({ items: bm }));
    expect(Object.entries(out.items).map(([id, r]) => [id, (r as unknown as { v: string }).v])).toEqual(want);
  });

  it("treats a missing collection as empty and drops other members", () => {
    const a = { folders: undefined, items: { x: { id: "x", updatedAt: 1 } }, extra: 1 } as unknown as AppData;
    const out = mergeData(a, doc({ items: { w: { updatedAt: 2 } } }));
    expect(Object.keys(out)).toEqual(["folders", "lists", "items", "notes"]);
    expect(out.folders).toEqual({});
    expect(Object.keys(out.items)).toEqual(["x", "w"]);
  });

  it("keeps the same version on both sides as a's record", () => {
    const a = doc({ notes: { n: { updatedAt: 3, title: "x", html: "<p>y</p>" } } });
    const b = JSON.parse(JSON.stringify(a)) as AppData;
    // Same content, another key order: still the same version.
    b.notes.n = { html: "<p>y</p>", title: "x", updatedAt: 3, id: "n" } as never;
    expect(mergeData(a, b).notes.n).toBe(a.notes.n);
    expect(mergeData(b, a).notes.n).toBe(b.notes.n);
  });

  it("shares record objects and does not change its arguments", () => {
    const a = deepFreeze(doc({ notes: { n: { updatedAt: 1 } } }));
    const b = deepFreeze(doc({ notes: { n: { updatedAt: 2 } }, folders: { f: { updatedAt: 1 } } }));
    const out = mergeData(a, b);
    expect(out.notes.n).toBe(b.notes.n);
    expect(out.folders.f).toBe(b.folders.f);
  });
});

describe("fingerprint", () => {
  const hashed = /^[0-9a-z]+$/;
  const entries = (fp: string) => fp.split("|").map((c) => (c === "" ? [] : c.split(",").map((e) => e.split(":"))));

  it.each([
    ["empty", emptyData(), [[], [], [], []]],
    ["worked example", doc({ folders: { f1: { updatedAt: 5 } }, items: { i2: { updatedAt: 7, deleted: true } } }), [[["f1", "5", "0"]], [], [["i2", "7", "1"]], []]],
    ["ids by code units: digits before letters", doc({ lists: { lab: { updatedAt: 1 }, la1: { updatedAt: 2 }, lZ: { updatedAt: 3 } } }), [[], [["lZ", "3", "0"], ["la1", "2", "0"], ["lab", "1", "0"]], [], []]],
    ["a stamp out of range counts as 0", doc({ notes: { n: { updatedAt: Infinity }, m: { updatedAt: 1.5 } } }), [[], [], [], [["m", "0", "0"], ["n", "0", "0"]]]],
  ])("%s: id, stamp, deletion and a content hash per record", (_name, d, want) => {
    const got = entries(fingerprint(d));
    expect(got.map((c) => c.map((e) => e.slice(0, 3)))).toEqual(want);
    for (const c of got) for (const e of c) expect(e[3]).toMatch(hashed);
    expect(fingerprint(emptyData())).toBe("|||");
  });

  it("tells apart two versions with the same stamp, and not two key orders of one version", () => {
    const a = doc({ items: { i: { updatedAt: 9, title: "uno", done: false } } });
    const b = doc({ items: { i: { updatedAt: 9, title: "dos", done: false } } });
    const c = doc({ items: { i: { done: false, title: "uno", updatedAt: 9 } } });
    expect(fingerprint(a)).not.toBe(fingerprint(b));
    expect(fingerprint(a)).toBe(fingerprint(c));
  });
});

describe("purgeOld", () => {
  const now = Date.UTC(2026, 5, 1);
  const cut = now - 30 * DAY;
  it("drops only records deleted before the cut-off", () => {
    const d = doc({
      items: {
        atCut: { deleted: true, updatedAt: cut },
        before: { deleted: true, updatedAt: cut - 1 },
        oldLive: { updatedAt: 0 },
        restored: { deleted: false, updatedAt: 0 },
        unstamped: { deleted: true },
      },
      folders: { f: { deleted: true, updatedAt: 0 } },
    });
    const out = purgeOld(deepFreeze(d), 30, now);
    expect(Object.keys(out.items)).toEqual(["atCut", "oldLive", "restored", "unstamped"]);
    expect(out.folders).toEqual({});
    expect(Object.keys(purgeOld(d, 1, now).items)).toEqual(["oldLive", "restored", "unstamped"]);
  });

  it("purging a deleted list leaves its items in place", () => {
    const d = doc({ lists: { l: { deleted: true, updatedAt: 0 } }, items: { i: { listId: "l", updatedAt: 0 } } });
    const out = purgeOld(d, 30, now);
    expect(out.lists).toEqual({});
    expect(out.items).toEqual(d.items);
  });

  it("uses the clock and 30 days by default", () => {
    const d = doc({ notes: { old: { deleted: true, updatedAt: Date.now() - 31 * DAY }, fresh: { deleted: true, updatedAt: Date.now() - 29 * DAY } } });
    expect(Object.keys(purgeOld(d).notes)).toEqual(["fresh"]);
  });
});

// Property checks over random documents sharing a small id space, so ids collide often.
const recordArb = fc.record({
  updatedAt: fc.oneof(fc.integer({ min: 0, max: 50 }), fc.constant(undefined)),
  deleted: fc.option(fc.boolean(), { nil: undefined }),
  v: fc.string({ maxLength: 3 }),
});
const mapArb = fc
  .dictionary(fc.constantFrom("a", "b", "c", "d", "e", "f", "constructor", "toString"), recordArb, { maxKeys: 6 })
  .map((m) => Object.fromEntries(Object.entries(m).map(([id, r]) => [id, { id, ...r }])));
const docArb = fc.record({ folders: mapArb, lists: mapArb, items: mapArb, notes: mapArb }) as unknown as fc.Arbitrary<AppData>;

describe("mergeData properties", () => {
  it("merging a document with itself changes nothing", () => {
    fc.assert(fc.property(docArb, (x) => {
      deepFreeze(x);
      expect(mergeData(x, x)).toEqual(x);
      const fromEmpty = mergeData(emptyData(), x);
      expect(fromEmpty).toEqual(x);
      for (const k of ["folders", "lists", "items", "notes"] as const) expect(Object.keys(fromEmpty[k])).toEqual(Object.keys(x[k]));
      expect(fingerprint(mergeData(x, emptyData()))).toBe(fingerprint(x));
    }));
  });

  it("the result's ids are the union of both", () => {
    fc.assert(fc.property(docArb, docArb, (a, b) => {
      deepFreeze(a);
      deepFreeze(b);
      const out = mergeData(a, b);
      for (const k of ["folders", "lists", "items", "notes"] as const) {
        expect(Object.keys(out[k]).sort()).toEqual([...new Set([...Object.keys(a[k]), ...Object.keys(b[k])])].sort());
      }
    }));
  });

  it("the outcome does not depend on argument order, ties included", () => {
    fc.assert(fc.property(docArb, docArb, (a, b) => {
      deepFreeze(a);
      deepFreeze(b);
      const ab = mergeData(a, b);
      const ba = mergeData(b, a);
      expect(fingerprint(ab)).toBe(fingerprint(ba));
      for (const k of ["folders", "lists", "items", "notes"] as const) {
        for (const id of Object.keys(ab[k])) expect(ab[k][id]).toEqual(ba[k][id]);
      }
    }));
  });

  it("purging a merge never drops a record that is not deleted", () => {
    fc.assert(fc.property(docArb, docArb, (a, b) => {
      deepFreeze([a, b]);
      const left = mergeData(a, b);
      const purged = purgeOld(left, 0, 1000);
      for (const k of ["folders", "lists", "items", "notes"] as const) {
        for (const [id, r] of Object.entries(left[k])) if (r.deleted !== true) expect(purged[k][id]).toBe(r);
      }
    }));
  });
});
