import { describe, expect, it } from "vitest";
import { islandSize, paddedSize } from "./floatingSize";

describe("floating window sizes", () => {
  it.each([
    [{ width: 560, height: 412 }, { width: 604, height: 456 }],
    [{ width: 340.2, height: 76.01 }, { width: 385, height: 121 }],
    [{ width: 0, height: 0 }, { width: 44, height: 44 }],
    [{ width: Number.NaN, height: -5 }, { width: 44, height: 44 }],
  ])("popup and toasts: %j rounded up plus 22 on every side gives %j", (box, size) => {
    expect(paddedSize(box)).toEqual(size);
  });

  it.each([
    [{ width: 220, height: 34 }, "win", { width: 252, height: 70 }],
    [{ width: 220, height: 34 }, "mac", { width: 252, height: 62 }],
    [{ width: 380.5, height: 120.3 }, "win", { width: 413, height: 157 }],
  ] as const)("island: %j on %s gives %j", (box, os, size) => {
    expect(islandSize(box, os)).toEqual(size);
  });
});
