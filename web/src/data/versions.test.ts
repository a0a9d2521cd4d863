import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { emptyData } from "./dataHelpers";
import type { AppData } from "./records";
import { canonicalText, compareVersions, incomingCount, newerVersion, versionHash, versionKey } from "./versions";

describe("canonicalText", () => {
  it.each([
    [{ b: 1, a: { d: [3, { z: 1, y: 2 }], c: "x" } }, '{"a":{"c":"x","d":[3,{"y":2,"z":1}]},"b":1}'],
    [{ a: undefined, b: NaN, c: [undefined, Infinity], d: -0 }, '{"b":null,"c":[null,null],"d":0}'],
    [{ "é": "\n\"", A: true, a: null }, '{"A":true,"a":null,"é":"\\n\\""}'],
  ])("%j → %s", (v, want) => {
    expect(canonicalText(v)).toBe(want);
    // It is JSON: parsing gives back the value as JSON would write it.
    expect(JSON.parse(canonicalText(v))).toEqual(JSON.parse(JSON.stringify(v)));
  });
});

// Plain JSON values as records are made of.
const json: fc.Arbitrary<unknown> = fc.letrec((tie) => ({
  value: fc.oneof(
    { depthSize: "small" },
    fc.string({ maxLength: 4 }),
    fc.integer({ min: -3, max: 3 }),
    fc.double({ noNaN: true, noDefaultInfinity: true }),
    fc.boolean(),
    fc.constant(null),
    fc.array(tie("value"), { maxLength: 3 }),
    fc.dictionary(fc.string({ maxLength: 3 }), tie("value"), { maxKeys: 4 }),
  ),
})).value;

function reordered(v: unknown): unknown {
  if (Array.isArray(v)) return v.map(reordered);
  if (v && typeof v === "object") return Object.fromEntries(Object.entries(v).reverse().map(([k, x]) => [k, reordered(x)]));
  return v;
}

describe("versionHash", () => {
  it("is the same exactly when the canonical texts are the same", () => {
    fc.assert(fc.property(fc.dictionary(fc.string({ maxLength: 3 }), json, { maxKeys: 5 }), fc.dictionary(fc.string({ maxLength: 3 }), json, { maxKeys: 5 }), (a, b) => {
      expect(versionHash(a)).toBe(versionHash(reordered(a) as object));
      if (canonicalText(a) !== canonicalText(b)) expect(versionHash(a)).not.toBe(versionHash(b));
    }));
  });

  it("tells apart values that only differ in type or nesting", () => {
    const variants = [{ a: 1 }, { a: "1" }, { a: [1] }, { a: { b: 1 } }, { a: true }, { a: null }, {}, { b: 1 }, { a: [1, 2] }, { a: [2, 1] }];
    expect(new Set(variants.map(versionHash)).size).toBe(variants.length);
  });
});

describe("the version order", () => {
  it.each([
    ["the greater stamp wins", { updatedAt: 2, t: "a" }, { updatedAt: 1, t: "z" }, 1],
    ["a stamp out of range counts as 0", { updatedAt: Infinity, t: "z" }, { updatedAt: 1, t: "a" }, -1],
    ["a fractional stamp counts as 0", { updatedAt: 1.5, t: "z" }, { updatedAt: 0, t: "a" }, 1],
    ["equal stamps: the greater canonical text", { updatedAt: 5, t: "b" }, { updatedAt: 5, t: "a" }, 1],
    ["the same version in another key order", { t: "a", updatedAt: 5 }, { updatedAt: 5, t: "a" }, 0],
  ])("%s", (_name, a, b, want) => {
    expect(Math.sign(compareVersions(a, b))).toBe(want);
    expect(Math.sign(compareVersions(b, a))).toBe(want === 0 ? 0 : -want);
  });

  it("newerVersion keeps the current record for the same version", () => {
    const cur = { updatedAt: 5, t: "a" };
    expect(newerVersion(cur, { t: "a", updatedAt: 5 })).toBe(cur);
    const other = { updatedAt: 5, t: "b" };
    expect(newerVersion(cur, other)).toBe(other);
    expect(newerVersion(other, cur)).toBe(other);
  });

  it("versionKey holds the stamp and tells equal-stamp versions apart", () => {
    expect(versionKey({ updatedAt: 7, t: "a" })).toMatch(/^7:/);
    expect(versionKey({ updatedAt: 7, t: "a" })).not.toBe(versionKey({ updatedAt: 7, t: "b" }));
    expect(versionKey({ updatedAt: 1e400 })).toMatch(/^0:/);
  });
});

describe("incomingCount", () => {
  const doc = (items: Record<string, object>) => ({ ...emptyData(), items }) as unknown as AppData;
  it("counts records new to local and other versions, equal stamps included", () => {
    const same = { id: "s", updatedAt: 1 };
    const local = doc({ s: same, e: { id: "e", updatedAt: 4, t: "a" }, k: { id: "k", updatedAt: 2 } });
    const merged = doc({ s: same, e: { id: "e", updatedAt: 4, t: "b" }, k: { updatedAt: 2, id: "k" }, n: { id: "n", updatedAt: 1 } });
    expect(incomingCount(merged, local)).toBe(2);
    expect(incomingCount(local, local)).toBe(0);
  });
});
