import { describe, expect, it } from "vitest";
import { highlighted, paletteKey } from "./paletteKeys";

describe("palette keys", () => {
  it.each([
    ["ArrowDown", 0, 5, { type: "move", index: 1 }],
    ["ArrowDown", 4, 5, { type: "move", index: 4 }],
    ["ArrowUp", 0, 5, { type: "move", index: 0 }],
    ["ArrowUp", 3, 5, { type: "move", index: 2 }],
    ["ArrowDown", -1, 0, { type: "move", index: 0 }],
    ["Enter", 2, 5, { type: "choose", index: 2 }],
    ["Enter", -1, 0, null],
    ["a", 2, 5, null],
    ["Escape", 2, 5, null],
  ])("%s on row %i of %i", (key, current, rows, expected) => {
    expect(paletteKey(key, current, rows)).toEqual(expected);
  });

  it.each([
    [0, 0, -1],
    [0, 3, 0],
    [7, 3, 2],
    [1, 3, 1],
  ])("selected %i with %i rows highlights %i", (selected, rows, expected) => {
    expect(highlighted(selected, rows)).toBe(expected);
  });
});
