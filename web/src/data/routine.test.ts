import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { addDays, dayKey } from "./dates";
import { habitCount, habitGoal, habitStep, loggedOn, setHabitCount } from "./routine";

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date(2026, 4, 20, 10));
});
afterEach(() => vi.useRealTimers());

const routine = (over: object = {}) => ({ log: [] as string[], goal: 1, counts: {} as Record<string, number>, ...over });

describe("habit goal and step", () => {
  it.each([
    [{ goal: 0 }, 1],
    [{ goal: -3 }, 1],
    [{ goal: undefined }, 1],
    [{ goal: NaN }, 1],
    [{ goal: 2.5 }, 3],
    [{ goal: 2.4 }, 2],
    [{ goal: 500 }, 500],
  ])("habitGoal(%o) = %i", (over, want) => {
    expect(habitGoal(routine(over))).toBe(want);
  });

  it.each([
    [20, 5],
    [19, 1],
    [100, 5],
    [1, 1],
  ])("habitStep with goal %i is %i", (goal, want) => {
    expect(habitStep(routine({ goal }))).toBe(want);
  });
});

describe("habitCount and loggedOn", () => {
  it("reads the count, a logged day without count as complete, anything else as 0", () => {
    const today = dayKey();
    const y = addDays(today, -1);
    const item = routine({ goal: 4, log: [y], counts: { [today]: 2 } });
    expect(habitCount(item)).toBe(2);
    expect(habitCount(item, y)).toBe(4);
    expect(habitCount(item, addDays(today, -2))).toBe(0);
    expect(loggedOn(item, y)).toBe(true);
    expect(loggedOn(item)).toBe(false);
    expect(habitCount({ log: [] })).toBe(0);
    expect(habitCount({ log: [today] })).toBe(1);
  });
});

describe("setHabitCount", () => {
  const today = () => dayKey();
  it("clamps above the goal, stores it and logs the day once", () => {
    const item = Object.freeze(routine({ goal: 3, log: Object.freeze(["2026-05-01"]) as string[] }));
    const p = setHabitCount(item, 7);
    expect(p).toEqual({ counts: { [today()]: 3 }, log: ["2026-05-01", today()], done: true, status: "done" });
    const again = setHabitCount({ ...item, ...p }, 3);
    expect(again.log).toEqual(["2026-05-01", today()]);
  });

  it("with 0 removes the day's count and the day from the log", () => {
    const item = routine({ goal: 2, log: [today(), "2026-05-01"], counts: { [today()]: 2, "2026-05-01": 2 } });
    expect(setHabitCount(item, 0)).toEqual({ counts: { "2026-05-01": 2 }, log: ["2026-05-01"], done: false, status: "todo" });
    expect(setHabitCount(item, -5).counts).toEqual({ "2026-05-01": 2 });
  });

  it("a partial count is not complete", () => {
    expect(setHabitCount(routine({ goal: 5, log: [today()] }), 2)).toEqual({ counts: { [today()]: 2 }, log: [], done: false, status: "todo" });
  });

  it("for another day returns only counts and log", () => {
    const p = setHabitCount(routine({ goal: 1 }), 1, "2026-05-01");
    expect(p).toEqual({ counts: { "2026-05-01": 1 }, log: ["2026-05-01"] });
  });

  it("copes with missing routine fields", () => {
    expect(setHabitCount({ log: [] }, 1)).toEqual({ counts: { [today()]: 1 }, log: [today()], done: true, status: "done" });
  });
});
