// Money as the es-AR locale writes it: "$ ", a whole amount, "." between groups of three digits.
// The grouping is done here so every engine gives the same text. Typed amounts are read the same
// way: dots group thousands and a comma marks the cents.

function groupDigits(digits: string): string {
  let out = "";
  for (let i = 0; i < digits.length; i++) {
    if (i > 0 && (digits.length - i) % 3 === 0) out += ".";
    out += digits[i];
  }
  return out;
}

/** Rounds halves upwards; null, missing, NaN, infinite and negative zero all give "$ 0". */
export function formatMoney(amount?: number | null): string {
  const n = typeof amount === "number" && Number.isFinite(amount) ? Math.round(amount) : 0;
  if (n === 0) return "$ 0";
  const digits = BigInt(Math.abs(n)).toString();
  return "$ " + (n < 0 ? "-" : "") + groupDigits(digits);
}

/** Typed text that is not an amount: the field keeps the stored one. */
export const NOT_AN_AMOUNT = Symbol("not an amount");

/** The shape an amount is asked for in, when the field cannot read what was typed. */
export const AMOUNT_EXAMPLE = "12.500,50";

// Digits grouped by dots in threes ("12.500"), or not grouped at all ("12500").
const WHOLE = /^(\d{1,3}(?:\.\d{3})+|\d+)$/;

/**
 * An amount typed as es-AR writes one, and as `formatMoney` and `amountText` show it: "12.500,50",
 * "12500,5", "$ 12.501", "-1.234". At most two digits of cents. A single dot followed by one or
 * two digits ("12.5", "12.50") cannot be a thousands group, so it is read as the cents' mark, as
 * a keypad's decimal key writes it. Blank text is no amount (null); anything else (a comma and a
 * dot in the other roles, "1,2,3", groups of other than three digits) is not an amount.
 */
export function readMoneyText(text: string): number | null | typeof NOT_AN_AMOUNT {
  let t = text.trim();
  if (t === "") return null;
  let sign = 1;
  // "$ -12.501" as formatMoney writes it; "-$ 12.501" and "-12.501" as people do.
  const signed = /^(-?)\s*(\$?)\s*(-?)\s*(.*)$/.exec(t)!;
  if (signed[1] && signed[3]) return NOT_AN_AMOUNT;
  if (signed[1] || signed[3]) sign = -1;
  t = signed[4];
  const cents = /^(\d+)\.(\d{1,2})$/.exec(t);
  if (cents) return Number(`${cents[1]}.${cents[2]}`) * sign || 0;
  const [whole, fraction, ...rest] = t.split(",");
  if (rest.length > 0 || !WHOLE.test(whole) || (fraction !== undefined && !/^\d{1,2}$/.test(fraction))) return NOT_AN_AMOUNT;
  const n = Number(whole.replaceAll(".", "") + (fraction === undefined ? "" : "." + fraction));
  if (!Number.isFinite(n)) return NOT_AN_AMOUNT;
  return n === 0 ? 0 : sign * n;
}

/**
 * A stored amount as its field shows it: grouped like `formatMoney`, without "$", with the cents
 * after a comma when there are any ("12.500,50"); "" for none.
 */
export function amountText(amount: number | null): string {
  if (amount === null || !Number.isFinite(amount)) return "";
  const cents = Math.round(Math.abs(amount) * 100);
  const whole = groupDigits(BigInt(Math.floor(cents / 100)).toString());
  const rest = cents % 100;
  const sign = amount < 0 && cents !== 0 ? "-" : "";
  return sign + whole + (rest === 0 ? "" : "," + String(rest).padStart(2, "0"));
}
