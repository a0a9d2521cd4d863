import { describe, expect, it } from "vitest";
import { jsonEqual } from "./jsonEqual";

describe("jsonEqual", () => {
  it.each<[string, unknown, unknown, boolean]>([
    ["the same text", "a", "a", true],
    ["0 and -0", 0, -0, true],
    ["objects whose keys come in another order", { a: 1, b: [1, { c: null }] }, { b: [1, { c: null }], a: 1 }, true],
    ["a missing key", { a: 1, b: 2 }, { a: 1 }, false],
    ["an extra key", { a: 1 }, { a: 1, b: 2 }, false],
    ["arrays in another order", [1, 2], [2, 1], false],
    ["an array and an object with its indexes", [1], { 0: 1 }, false],
    ["null and an empty object", null, {}, false],
    ["a number and its text", 1, "1", false],
    ["an undefined member and a missing one", { a: undefined }, {}, false],
  ])("%s: %s", (_, a, b, equal) => {
    expect(jsonEqual(a, b)).toBe(equal);
    expect(jsonEqual(b, a)).toBe(equal);
  });
});
