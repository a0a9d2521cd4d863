import { describe, expect, it } from "vitest";
import { addMonths, dayName, dayText, monthTitle, monthWeeks, namesFullYear, readDayText, readTimeText, timeText, UNREADABLE, weekEdge } from "./fieldText";

describe("a stored day as it reads", () => {
  it.each([
    ["2026-12-13", "13/12/2026"],
    ["2026-03-05", "05/03/2026"],
    [null, ""],
    ["", ""],
    ["2026-02-31", ""],
    ["13/12/2026", ""],
  ])("%j reads %j", (key, want) => expect(dayText(key)).toBe(want));
});

describe("typed day text", () => {
  // Read on 13/12/2026: a day and month alone mean the next time that day comes.
  const TODAY = "2026-12-13";
  it.each([
    ["13/12/2026", "2026-12-13"],
    ["1/3/2026", "2026-03-01"],
    [" 01-03-2026 ", "2026-03-01"],
    ["1.3.2026", "2026-03-01"],
    ["1 3 2026", "2026-03-01"],
    ["20 / 12 / 2026", "2026-12-20"],
    ["29/02/2028", "2028-02-29"],
    ["20/12/26", "2026-12-20"],
    ["5-1-27", "2027-01-05"],
    ["20122026", "2026-12-20"],
    ["050127", "2027-01-05"],
    ["20/12", "2026-12-20"],
    ["13/12", "2026-12-13"],
    ["12/12", "2027-12-12"],
    ["1/3", "2027-03-01"],
    ["2012", "2026-12-20"],
    ["0101", "2027-01-01"],
    ["29/02", "2028-02-29"],
    ["", null],
    ["   ", null],
    ["29/02/2026", UNREADABLE],
    ["31/02", UNREADABLE],
    ["12/13/2026", UNREADABLE],
    ["00/12/2026", UNREADABLE],
    ["2026-12-13", UNREADABLE],
    ["1/3/202", UNREADABLE],
    ["201220", "2020-12-20"],
    ["2012202", UNREADABLE],
    ["20", UNREADABLE],
    ["20/12/2026/1", UNREADABLE],
    ["20,12", UNREADABLE],
    ["mañana", UNREADABLE],
  ])("%j is %s", (text, want) => expect(readDayText(text, TODAY)).toBe(want));

  it.each([
    ["1/3/2027", true],
    ["20122026", true],
    ["20/12/26", false],
    ["20/12", false],
    ["2012", false],
    ["201220", false],
  ])("%j names its year in full: %s", (text, want) => expect(namesFullYear(text)).toBe(want));
});

describe("typed time text", () => {
  it.each([
    ["9:05", "09:05"],
    ["09:05", "09:05"],
    ["0905", "09:05"],
    ["1230", "12:30"],
    ["23:59", "23:59"],
    ["", ""],
    ["24:00", UNREADABLE],
    ["12:60", UNREADABLE],
    ["12:3", UNREADABLE],
    ["12 : 30", UNREADABLE],
    ["mediodía", UNREADABLE],
  ])("%j is %s", (text, want) => expect(readTimeText(text)).toBe(want));

  it("a stored time reads as it is; none reads empty", () => {
    expect([timeText("16:30"), timeText(""), timeText("x")]).toEqual(["16:30", "", ""]);
  });
});

describe("the calendar's month", () => {
  it("names months and days in Spanish whatever the engine's locale", () => {
    expect(monthTitle(2026, 11)).toBe("diciembre de 2026");
    expect(dayName("2026-12-13")).toBe("domingo 13 de diciembre de 2026");
    expect(dayName("2026-03-02")).toBe("lunes 2 de marzo de 2026");
  });

  it("lays a month out Monday to Sunday, whole weeks only", () => {
    const weeks = monthWeeks(2026, 11);
    expect(weeks.map((w) => [w[0], w[6]])).toEqual([
      ["2026-11-30", "2026-12-06"],
      ["2026-12-07", "2026-12-13"],
      ["2026-12-14", "2026-12-20"],
      ["2026-12-21", "2026-12-27"],
      ["2026-12-28", "2027-01-03"],
    ]);
    // February 2027 starts on a Monday and fills four weeks exactly.
    expect(monthWeeks(2027, 1).map((w) => w[0])).toEqual(["2027-02-01", "2027-02-08", "2027-02-15", "2027-02-22"]);
  });

  it.each([
    [() => addMonths("2026-01-31", 1), "2026-02-28"],
    [() => addMonths("2026-03-15", -3), "2025-12-15"],
    [() => weekEdge("2026-12-13", false), "2026-12-07"],
    [() => weekEdge("2026-12-09", true), "2026-12-13"],
  ])("moves by months and to the week's ends (%#)", (f, want) => expect(f()).toBe(want));
});
