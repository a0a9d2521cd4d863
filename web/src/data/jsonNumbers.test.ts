import { describe, expect, it } from "vitest";
import { numberChanges, numbersChanged } from "./jsonNumbers";

describe("numberChanges", () => {
  it.each([
    // Held exactly, however spelled.
    ["1", false],
    ["1.0", false],
    ["-0", false],
    ["0.10", false],
    ["1E2", false],
    ["100e-2", false],
    ["1.5e-7", false],
    ["1e21", false],
    ["1730000000000", false],
    ["9007199254740992", false],
    ["123456789012345", false],
    ["0.1", false],
    ["-3.25", false],
    // Not held: another value comes back.
    ["12345678901234567891", true],
    ["-12345678901234567891", true],
    ["9007199254740993", true],
    ["9007199254740993e-1", true],
    ["0.1000000000000000000001", true],
    ["1e400", true],
    ["-1e400", true],
    ["1e-400", true],
    ["123456789012345678901234567890.5", true],
  ])("%s changes: %s", (literal, changes) => {
    expect(numberChanges(literal)).toBe(changes);
  });
});

describe("numbersChanged", () => {
  it.each([
    ["a document of ordinary numbers", '{"a":1,"b":[1.0,-2.5e3],"c":1730000000000}', []],
    ["a record's unknown field", '{"items":{"i1":{"id":"i1","futureBig":12345678901234567891}}}', ["12345678901234567891"]],
    ["numbers inside texts and keys are text", '{"12345678901234567891":"1e400","x\\"1e400":2}', []],
    ["every changed literal, in order", "[1e400,3,12345678901234567891,-0.0]", ["1e400", "12345678901234567891"]],
    ["a bare number", "9007199254740993", ["9007199254740993"]],
  ])("%s", (_name, text, want) => {
    expect(numbersChanged(text)).toEqual(want);
  });
});
