// Runs under two zones (see the test script): one without daylight saving and one with it. Times
// are built as local dates, so the expectations hold in both.
import { afterEach, describe, expect, it, vi } from "vitest";
import { WEEKDAY_NAMES, WEEK_LETTERS, addDays, dayKey, dayLabel, daysFromToday, parseDayKey, relativeTime, streak, timeToMinutes, weekDays, weekdayIndex } from "./dates";

function at(y: number, m: number, d: number, h = 12, min = 0, s = 0): Date {
  return new Date(y, m - 1, d, h, min, s);
}

function freeze(date: Date): void {
  vi.useFakeTimers();
  vi.setSystemTime(date);
}

afterEach(() => vi.useRealTimers());

describe("day keys", () => {
  it.each([
    [at(2026, 3, 5), "2026-03-05"],
    [at(2026, 12, 31, 23, 59), "2026-12-31"],
    [at(2026, 1, 1, 0, 0), "2026-01-01"],
    [at(987, 7, 9), "987-07-09"],
  ])("dayKey(%s) = %s", (date, want) => {
    expect(dayKey(date)).toBe(want);
  });

  it("parseDayKey gives local midnight and round-trips", () => {
    const d = parseDayKey("2026-03-05");
    expect([d.getFullYear(), d.getMonth(), d.getDate(), d.getHours(), d.getMinutes()]).toEqual([2026, 2, 5, 0, 0]);
    for (const k of ["2024-02-29", "2026-03-29", "2026-10-25", "2026-03-08", "2026-11-01", "0099-01-01"]) {
      expect(dayKey(parseDayKey(k))).toBe(k.replace(/^0+/, ""));
    }
  });

  it.each([
    ["2026-03-05", 1, "2026-03-06"],
    ["2026-02-28", 1, "2026-03-01"],
    ["2024-02-28", 1, "2024-02-29"],
    ["2026-12-31", 1, "2027-01-01"],
    ["2026-01-01", -1, "2025-12-31"],
    ["2026-03-28", 1, "2026-03-29"],
    ["2026-03-29", 1, "2026-03-30"],
    ["2026-10-25", -1, "2026-10-24"],
    ["2026-03-01", 365, "2027-03-01"],
    ["2026-03-05", 0, "2026-03-05"],
  ])("addDays(%s, %i) = %s", (key, n, want) => {
    expect(addDays(key, n)).toBe(want);
  });
});

describe("daysFromToday and dayLabel", () => {
  // The nights of 28-29 March and 24-25 October 2026 change the clocks in Europe; the others are
  // ordinary nights there.
  it.each([
    [at(2026, 3, 28, 23, 30), "2026-03-29", 1],
    [at(2026, 3, 29, 0, 30), "2026-03-28", -1],
    [at(2026, 10, 24, 22), "2026-10-25", 1],
    [at(2026, 10, 25, 23), "2026-10-24", -1],
    [at(2026, 3, 1), "2026-04-01", 31],
    [at(2026, 3, 1), "2026-11-01", 245],
    [at(2026, 6, 15, 0, 0), "2026-06-15", 0],
    [at(2026, 6, 15, 23, 59), "2026-06-15", 0],
  ])("at %s, %s is %i days away", (now, key, want) => {
    freeze(now);
    expect(daysFromToday(key)).toBe(want);
  });

  it("has no value for an empty or missing key", () => {
    expect(daysFromToday("")).toBeNull();
    expect(daysFromToday(undefined)).toBeNull();
    expect(daysFromToday(null)).toBeNull();
  });

  it.each([
    ["2026-09-15", "Hoy"],
    ["2026-09-16", "Mañana"],
    ["2026-09-14", "Ayer"],
    ["2026-09-17", "jue, 17 sept"],
    ["2026-09-13", "dom, 13 sept"],
    ["2026-01-03", "sáb, 3 ene"],
    ["2026-04-01", "mié, 1 abr"],
    ["2026-08-04", "mar, 4 ago"],
    ["2027-02-05", "vie, 5 feb"],
    ["2026-12-21", "lun, 21 dic"],
    ["", ""],
    [undefined, ""],
  ])("dayLabel(%s) = %s", (key, want) => {
    freeze(at(2026, 9, 15));
    expect(dayLabel(key)).toBe(want);
  });

  it("counts from the day of a given moment instead of the clock's", () => {
    freeze(at(2026, 9, 15));
    expect(dayLabel("2026-03-06", at(2026, 3, 5, 23, 58))).toBe("Mañana");
    expect(dayLabel("2026-03-06", at(2026, 3, 6, 0, 1))).toBe("Hoy");
    expect(daysFromToday("2026-09-15", at(2026, 9, 13))).toBe(2);
  });

  it("writes the worked example without full stops", () => {
    freeze(at(2025, 1, 1));
    expect(dayLabel("2025-09-15")).toBe("lun, 15 sept");
  });
});

describe("relativeTime", () => {
  const S = 1000;
  it.each([
    [30 * S, "hace 30 s"],
    [0, "hace 1 s"],
    [-60 * S, "hace 1 s"],
    [59 * S, "hace 59 s"],
    [59.5 * S, "hace 1 min"],
    [89 * S, "hace 1 min"],
    [90 * S, "hace 2 min"],
    [59 * 60 * S, "hace 59 min"],
    [(59 * 60 + 30) * S, "hace 1 h"],
    [23 * 3600 * S, "hace 23 h"],
    [24 * 3600 * S, "ayer"],
    [30 * 3600 * S, "ayer"],
    [36 * 3600 * S, "hace 2 días"],
    [10 * 86400 * S, "hace 10 días"],
  ])("%i ms ago gives %s", (ago, want) => {
    freeze(at(2026, 6, 15));
    expect(relativeTime(Date.now() - ago)).toBe(want);
  });
});

describe("weeks", () => {
  it("letters and names start on Monday", () => {
    expect(WEEK_LETTERS).toEqual(["L", "M", "M", "J", "V", "S", "D"]);
    expect(WEEKDAY_NAMES[0]).toBe("lunes");
    expect(WEEKDAY_NAMES[6]).toBe("domingo");
  });

  it.each([
    [at(2026, 3, 2), 0],
    [at(2026, 3, 4), 2],
    [at(2026, 3, 8), 6],
  ])("weekdayIndex(%s) = %i", (date, want) => {
    expect(weekdayIndex(date)).toBe(want);
  });

  it.each([
    ["a Sunday", at(2026, 3, 8), "2026-03-02", "2026-03-08"],
    ["a Monday", at(2026, 3, 2, 0, 5), "2026-03-02", "2026-03-08"],
    ["a week across the clock change", at(2026, 3, 26), "2026-03-23", "2026-03-29"],
    ["a week across the year", at(2026, 12, 31), "2026-12-28", "2027-01-03"],
  ])("weekDays on %s", (_name, now, first, last) => {
    freeze(now);
    const days = weekDays();
    expect(days).toHaveLength(7);
    expect(days[0]).toBe(first);
    expect(days[6]).toBe(last);
    expect(new Set(days).size).toBe(7);
  });
});

describe("streak", () => {
  const today = "2026-03-30";
  it.each([
    ["today, yesterday and the day before", ["2026-03-30", "2026-03-29", "2026-03-28"], 3],
    ["only yesterday and the day before", ["2026-03-29", "2026-03-28"], 2],
    ["only the day before yesterday", ["2026-03-28"], 0],
    ["duplicates", ["2026-03-29", "2026-03-29", "2026-03-28", "2026-03-28"], 2],
    ["a gap", ["2026-03-30", "2026-03-28"], 1],
    ["a day in the future", ["2026-03-31", "2026-03-30"], 1],
    ["empty", [], 0],
  ])("%s", (_name, log, want) => {
    freeze(at(2026, 3, 30, 8));
    expect(dayKey()).toBe(today);
    expect(streak(log)).toBe(want);
  });
});

describe("timeToMinutes", () => {
  it.each([
    ["09:30", 570],
    ["9", 540],
    ["00:00", 0],
    ["23:59", 1439],
    ["", 0],
    [undefined, 0],
  ])("%s gives %i", (text, want) => {
    expect(timeToMinutes(text)).toBe(want);
  });
});
