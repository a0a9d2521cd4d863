// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { defaultSettings } from "../../store";
import { applyTheme, glassToneColor } from "./theme";

describe("glassToneColor", () => {
  it.each([
    [true, 0, "6, 4, 14"],
    [true, 25, "13, 11, 21"],
    [true, 50, "20, 18, 28"],
    [true, 100, "62, 56, 80"],
    [false, 25, "228, 226, 238"],
    [false, 50, "250, 249, 253"],
    [false, 75, "253, 252, 254"],
    [false, 100, "255, 255, 255"],
    [true, -20, "6, 4, 14"],
    [false, 140, "255, 255, 255"],
  ])("dark %s, tone %i → %s", (dark, tone, want) => {
    expect(glassToneColor(dark, tone)).toBe(want);
  });
});

describe("applyTheme", () => {
  const root = () => document.documentElement;

  it.each([
    ["system", true, "dark"],
    ["system", false, "light"],
    ["dark", false, "dark"],
    ["light", true, "light"],
  ] as const)("theme %s with the system dark %s is %s", (theme, systemDark, mode) => {
    applyTheme(root(), { ...defaultSettings(), theme }, systemDark);
    expect(root().dataset.mode).toBe(mode);
  });

  it("writes every look setting and makes reduced transparency opaque", () => {
    const s = { ...defaultSettings(), theme: "light" as const, textSize: "l" as const, density: "compact" as const, mascotAnim: false, toneLight: 75, glass: 0.7 };
    applyTheme(root(), s, false);
    expect(root().dataset).toMatchObject({ text: "l", density: "compact", reduce: "false", still: "true" });
    expect(root().style.getPropertyValue("--glass-a")).toBe("0.7");
    expect(root().style.getPropertyValue("--g-tone")).toBe("253, 252, 254");
    applyTheme(root(), { ...s, reduceTransparency: true }, false);
    expect(root().dataset.reduce).toBe("true");
    expect(root().style.getPropertyValue("--glass-a")).toBe("1");
  });
});
