// Money as the es-AR locale writes it: "$ ", a whole amount, "." between groups of three digits.
// The grouping is done here so every engine gives the same text.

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
