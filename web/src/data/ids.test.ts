import { afterEach, describe, expect, it, vi } from "vitest";
import { makeId, randomInt } from "./ids";
import { nextStamp } from "./stamp";

afterEach(() => vi.useRealTimers());

describe("makeId", () => {
  it("is the prefix, the time in base 36 and five random base-36 characters", () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date("2026-03-05T12:00:00Z"));
    const time = Date.now().toString(36);
    for (const prefix of ["f", "l", "i", "n", "t", "tm"]) {
      const id = makeId(prefix);
      expect(id).toMatch(new RegExp(`^${prefix}${time}[0-9a-z]{5}$`));
      expect(id.length).toBeLessThanOrEqual(prefix.length + 8 + 5);
    }
  });

  it("draws random characters over the whole alphabet", () => {
    const seen = new Set<string>();
    for (let i = 0; i < 400; i++) for (const c of makeId("").slice(-5)) seen.add(c);
    expect(seen.size).toBe(36);
  });
});

describe("nextStamp", () => {
  it.each([
    ["later clock", 1000, 2000, [2000, 2000]],
    ["no previous stamp", undefined, 2000, [2000, 2000]],
    ["equal clock", 2000, 2000, [2001, 3000]],
    ["clock behind", 5000, 2000, [5001, 6000]],
  ])("%s", (_name, prev, now, [lo, hi]) => {
    for (let i = 0; i < 50; i++) {
      const s = nextStamp(prev, now as number);
      expect(s).toBeGreaterThanOrEqual(lo);
      expect(s).toBeLessThanOrEqual(hi);
    }
  });

  it("randomInt stays within its bounds and reaches both ends", () => {
    const seen = new Set<number>();
    for (let i = 0; i < 2000; i++) {
      const n = randomInt(9);
      expect(n).toBeGreaterThanOrEqual(0);
      expect(n).toBeLessThanOrEqual(9);
      seen.add(n);
    }
    expect(seen.size).toBe(10);
  });
});
