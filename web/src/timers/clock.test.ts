import { describe, expect, it } from "vitest";
import { defaultFocus } from "../data/focus";
import { formatClock, isRunning, phaseLength, remainingMs } from "./clock";

describe("formatClock", () => {
  it.each([
    [0, "00:00"],
    [1, "00:01"],
    [999, "00:01"],
    [1000, "00:01"],
    [1001, "00:02"],
    [59_000, "00:59"],
    [60_000, "01:00"],
    [25 * 60_000, "25:00"],
    [3_599_999, "1:00:00"],
    [3_600_000, "1:00:00"],
    [61 * 60_000, "1:01:00"],
    [10 * 3_600_000 + 5_000, "10:00:05"],
    [-5, "00:00"],
    [-60_000, "00:00"],
    [Number.NaN, "00:00"],
  ])("%d ms → %s", (ms, want) => expect(formatClock(ms)).toBe(want));
});

describe("remainingMs and isRunning", () => {
  const now = 1_000_000;
  it.each([
    ["running", { endAt: now + 90_000, left: null }, 90_000, true],
    ["running past its end", { endAt: now - 5_000, left: null }, 0, true],
    ["paused", { endAt: now - 999_999, left: 42_000 }, 42_000, false],
    ["paused at zero (a done timer)", { endAt: now - 1, left: 0 }, 0, false],
    ["idle", { endAt: 0, left: null }, 0, false],
  ])("%s", (_, clock, left, running) => {
    expect(remainingMs(clock, now)).toBe(left);
    expect(isRunning(clock)).toBe(running);
  });
});

describe("phaseLength", () => {
  it.each([
    ["idle", { phase: "idle", block: 1 }, 25],
    ["a block", { phase: "focus", block: 4 }, 25],
    ["a short break", { phase: "break", block: 3 }, 5],
    ["the long break after the fourth block", { phase: "break", block: 4 }, 15],
  ] as const)("%s", (_, over, minutes) => {
    expect(phaseLength({ ...defaultFocus(), ...over })).toBe(minutes * 60_000);
  });
});
