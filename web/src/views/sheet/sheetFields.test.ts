import { describe, expect, it } from "vitest";
import { goalFromInput, peopleFromInput } from "./sheetFields";

describe("number fields of the sheet", () => {
  it.each([
    ["900", 500],
    ["500", 500],
    ["0", 1],
    ["", 1],
    ["-4", 1],
    ["1", 1],
    ["8", 8],
    ["2.5", 2.5],
  ])("the goal typed as %j is stored as %d", (text, want) => expect(goalFromInput(text)).toBe(want));

  it.each([
    ["", 0],
    ["x", 0],
    ["6", 6],
    ["-3", 0],
    ["2.4", 2],
  ])("participants typed as %j are stored as %d", (text, want) => expect(peopleFromInput(text)).toBe(want));
});
