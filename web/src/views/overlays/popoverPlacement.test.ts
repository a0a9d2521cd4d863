import { describe, expect, it } from "vitest";
import { popoverPosition } from "./popoverPlacement";

const win = { width: 400, height: 600 };
const box = { width: 240, height: 200 };

describe("popover placement", () => {
  it.each([
    ["where it was asked", { x: 40, y: 100, ay: 60 }, { left: 40, top: 100 }],
    ["near the right edge: shifted left to stay 8 px inside", { x: 300, y: 100, ay: 60 }, { left: 152, top: 100 }],
    ["left of the window: moved to 8", { x: -20, y: 100, ay: 60 }, { left: 8, top: 100 }],
    ["exactly touching the right margin stays", { x: 152, y: 100, ay: 60 }, { left: 152, top: 100 }],
    ["past the bottom: opens above its opener", { x: 40, y: 500, ay: 470 }, { left: 40, top: 264 }],
    ["above would pass the top: never above 8", { x: 40, y: 450, ay: 120 }, { left: 40, top: 8 }],
    ["exactly touching the bottom margin stays", { x: 40, y: 392, ay: 360 }, { left: 40, top: 392 }],
  ])("%s", (_case, pop, want) => {
    expect(popoverPosition(pop, box, win)).toEqual(want);
  });

  it("a menu wider than the window keeps its left edge 8 px in", () => {
    expect(popoverPosition({ x: 0, y: 0, ay: 0 }, { width: 500, height: 100 }, win).left).toBe(8);
  });
});
