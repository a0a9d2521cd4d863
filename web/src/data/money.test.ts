import { describe, expect, it } from "vitest";
import { formatMoney } from "./money";

describe("formatMoney", () => {
  it.each([
    [null, "$ 0"],
    [undefined, "$ 0"],
    [0, "$ 0"],
    [-0, "$ 0"],
    [-0.4, "$ 0"],
    [NaN, "$ 0"],
    [Infinity, "$ 0"],
    [999, "$ 999"],
    [1000, "$ 1.000"],
    [1234, "$ 1.234"],
    [1234.5, "$ 1.235"],
    [-2.5, "$ -2"],
    [-1234, "$ -1.234"],
    [100000, "$ 100.000"],
    [1234567, "$ 1.234.567"],
    [1e21, "$ 1.000.000.000.000.000.000.000"],
  ])("%s gives %s", (amount, want) => {
    expect(formatMoney(amount)).toBe(want);
  });
});
