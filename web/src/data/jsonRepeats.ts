// Whether a JSON text repeats a key inside one object, at any depth. JSON.parse keeps the last
// value of a repeated key and says nothing, so a document that holds, say, "items" twice would lose
// the first collection unseen; a caller that finds a repeat keeps the original text before it
// writes over it.
//
// A text of megabytes is checked without collecting any key: the members the text writes (each
// one a colon outside a string) are counted and compared with the members of its parsed value,
// which has one fewer for every repeat.

const QUOTE = 0x22;
const BACKSLASH = 0x5c;
const COLON = 0x3a;

/** The index of the quote that ends the JSON string whose opening quote is at `start`. */
export function stringEnd(text: string, start: number): number {
  let i = start + 1;
  for (;;) {
    const q = text.indexOf('"', i);
    if (q < 0) return text.length;
    let slashes = 0;
    for (let j = q - 1; text.charCodeAt(j) === BACKSLASH; j--) slashes++;
    if (slashes % 2 === 0) return q;
    i = q + 1;
  }
}

/** How many object members a valid JSON text writes. */
export function membersWritten(text: string): number {
  let n = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c === QUOTE) i = stringEnd(text, i);
    else if (c === COLON) n++;
  }
  return n;
}

/** How many object members a parsed value holds. */
function membersHeld(value: unknown): number {
  if (value === null || typeof value !== "object") return 0;
  let n = 0;
  if (Array.isArray(value)) {
    for (const v of value) n += membersHeld(v);
    return n;
  }
  const o = value as Record<string, unknown>;
  for (const k of Object.keys(o)) n += 1 + membersHeld(o[k]);
  return n;
}

/** Whether some object of the valid JSON `text` holds one key twice; `parsed` is JSON.parse(text). */
export function repeatsKey(text: string, parsed: unknown = JSON.parse(text)): boolean {
  return membersWritten(text) !== membersHeld(parsed);
}
