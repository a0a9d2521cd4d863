import { describe, expect, it } from "vitest";
import { toAccelerator } from "./accelerator";

describe("toAccelerator", () => {
  it.each([
    ["Ctrl+Alt+T", "CommandOrControl+Alt+T"],
    ["Ctrl+\\", "CommandOrControl+Backslash"],
    ["Ctrl+K", "CommandOrControl+K"],
    ["Alt+Shift+F5", "Alt+Shift+F5"],
    ["Ctrl+Shift+Space", "CommandOrControl+Shift+Space"],
  ])("%s gives %s", (combo, want) => {
    expect(toAccelerator(combo)).toBe(want);
  });
});
