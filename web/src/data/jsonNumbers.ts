// The number literals of a JSON text whose value JSON.parse cannot hold exactly. The page keeps
// every number as a double, so 12345678901234567891 is written back as 12345678901234567000 and
// 1e400 as null: a caller that finds such a literal keeps the original text before it writes over
// it. Values are compared as exact decimals, so a literal that is only spelled differently from
// what JSON.stringify writes (1.0, 1E2, -0, 0.10) is no change.
//
// A text of megabytes is read in one pass; a literal of up to 15 digits, the common case (stamps,
// orders, amounts), is held exactly by any double and costs no conversion.

import { stringEnd } from "./jsonRepeats";

const QUOTE = 0x22;
const MINUS = 0x2d;
const ZERO = 0x30;
const NINE = 0x39;

const NUMBER = /-?(?:0|[1-9]\d*)(?:\.\d+)?(?:[eE][+-]?\d+)?/y;
const PARTS = /^(-?)(\d+)(?:\.(\d+))?(?:[eE]([+-]?\d+))?$/;
// Digits alone (a sign allowed), few enough that a double holds the value exactly.
const PLAIN_EXACT = /^-?\d{1,15}$/;

// A number literal's exact value as sign, significant digits and power of ten ("0" for zero).
function exactValue(literal: string): string {
  const m = PARTS.exec(literal);
  if (!m) return literal;
  const [, sign, whole, fraction = "", exponent = "0"] = m;
  let digits = whole + fraction;
  let power = BigInt(exponent) - BigInt(fraction.length);
  digits = digits.replace(/^0+/, "");
  if (digits === "") return "0";
  const trimmed = digits.replace(/0+$/, "");
  power += BigInt(digits.length - trimmed.length);
  return `${sign}${trimmed}e${power}`;
}

/** Whether the number literal reads back from JSON.parse and JSON.stringify as another value. */
export function numberChanges(literal: string): boolean {
  if (PLAIN_EXACT.test(literal)) return false;
  const written = JSON.stringify(Number(literal));
  return written !== literal && exactValue(written) !== exactValue(literal);
}

/** The number literals of the valid JSON `text` whose value the page cannot keep, in text order. */
export function numbersChanged(text: string): string[] {
  const changed: string[] = [];
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c === QUOTE) {
      i = stringEnd(text, i);
      continue;
    }
    if (c !== MINUS && (c < ZERO || c > NINE)) continue;
    NUMBER.lastIndex = i;
    const m = NUMBER.exec(text);
    if (!m) continue;
    if (numberChanges(m[0])) changed.push(m[0]);
    i += m[0].length - 1;
  }
  return changed;
}
