import { describe, expect, it } from "vitest";
import { amountText, formatMoney, NOT_AN_AMOUNT, readMoneyText } from "./money";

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

describe("an amount typed into a field", () => {
  it.each([
    ["12.500,50", 12500.5],
    ["12500,50", 12500.5],
    ["12500,5", 12500.5],
    ["12500", 12500],
    ["1.234.567", 1234567],
    ["1.234.567,05", 1234567.05],
    ["$ 12.501", 12501],
    ["$12.501", 12501],
    ["$ -1.234", -1234],
    ["-$ 1.234", -1234],
    ["-12,5", -12.5],
    ["  12.500  ", 12500],
    ["0,5", 0.5],
    ["-0", 0],
    // A single dot before one or two digits cannot group thousands: it marks the cents.
    ["12.5", 12.5],
    ["12.50", 12.5],
    ["12.500", 12500],
    ["", null],
    ["   ", null],
  ])("%j is %j", (text, want) => expect(readMoneyText(text)).toBe(want));

  it.each(["-", "$", "abc", "1,2,3", "12.50.0", "1.2345", "12,505", "1,234", "12.500.5", "--5", "-$-5", "12 500", "12,", ",5", "1e3"])(
    "%j is not an amount",
    (text) => expect(readMoneyText(text)).toBe(NOT_AN_AMOUNT),
  );

  it.each([
    [12500.5, "12.500,50"],
    [12500, "12.500"],
    [0.05, "0,05"],
    [-1234.5, "-1.234,50"],
    [12.5005, "12,50"],
    [0, "0"],
    [null, ""],
  ])("%j shows as %j and reads back", (amount, text) => {
    expect(amountText(amount)).toBe(text);
    if (amount !== null && amount === Math.round(amount * 100) / 100) expect(readMoneyText(text)).toBe(amount);
  });

  it("reads back what formatMoney writes", () => {
    for (const n of [0, 7, 999, 1000, 12501, -1234, 1234567]) expect(readMoneyText(formatMoney(n))).toBe(n);
  });
});
