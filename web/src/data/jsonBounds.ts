// A parsed JSON value from outside (the stored state, a synced document), brought within what the
// page can keep and write back before any record is made of it. Nesting deeper than MAX_DEPTH is
// dropped (no record of this program nests that deep; only a field it does not know could, and a
// value that deep would make every later save and comparison fail); a text value with a lone
// surrogate gets U+FFFD in its place; a number beyond the double range (JSON allows 1e400) becomes
// null, so the field it sits in takes its own fallback. Member names are kept as they are, a lone
// surrogate or "__proto__" included: a name is never shown, JSON.stringify writes a lone surrogate
// as its escape, which the store keeps as written, and a renamed member would be a member lost
// under its own name. What was changed is logged; parts that needed no change are returned as the
// same objects.
import { setMember } from "./members";
import type { Tally } from "./normalize";

/** Levels below the value's root; containers any deeper are dropped. */
export const MAX_DEPTH = 64;

const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/;
const LONE_SURROGATES = new RegExp(LONE_SURROGATE.source, "g");

const DROP: unique symbol = Symbol("drop");

/** What a walk saw: the object members it visited (a caller compares them with what a text wrote). */
export interface Seen {
  members: number;
}

interface Mends extends Seen {
  deep: number;
  texts: number;
  numbers: number;
}

// The engine's own check where it has one: it is far quicker than the expression on every text.
const nativeCheck = (String.prototype as { isWellFormed?: (this: string) => boolean }).isWellFormed;
const wellFormed: (s: string) => boolean = nativeCheck ? (s) => nativeCheck.call(s) : (s) => !LONE_SURROGATE.test(s);

function text(s: string, mends: Mends): string {
  if (wellFormed(s)) return s;
  mends.texts++;
  return s.replace(LONE_SURROGATES, "\uFFFD");
}

function walk(v: unknown, depth: number, mends: Mends): unknown {
  if (typeof v === "string") return text(v, mends);
  if (typeof v === "number") {
    if (Number.isFinite(v)) return v;
    mends.numbers++;
    return null;
  }
  if (v === null || typeof v !== "object") return v;
  if (depth >= MAX_DEPTH) {
    mends.deep++;
    return DROP;
  }
  if (Array.isArray(v)) {
    let out: unknown[] | null = null;
    for (let i = 0; i < v.length; i++) {
      const x = walk(v[i], depth + 1, mends);
      if (x === v[i] && out === null) continue;
      if (out === null) out = v.slice(0, i);
      if (x !== DROP) out.push(x);
    }
    return out ?? v;
  }
  const o = v as Record<string, unknown>;
  const keys = Object.keys(o);
  mends.members += keys.length;
  let out: Record<string, unknown> | null = null;
  for (let i = 0; i < keys.length; i++) {
    const k = keys[i];
    const x = walk(o[k], depth + 1, mends);
    if (x === o[k] && out === null) continue;
    if (out === null) {
      out = {};
      for (let j = 0; j < i; j++) setMember(out, keys[j], o[keys[j]]);
    }
    if (x !== DROP) setMember(out, k, x);
  }
  return out ?? v;
}

/**
 * `raw` within the page's bounds; `what` names it in the log. Anything changed counts in `tally`
 * (normalize.ts), so a stored original is kept before it is written over.
 */
export function withinBounds(raw: unknown, what: string, tally: Tally, seen?: Seen): unknown {
  const mends: Mends = { deep: 0, texts: 0, numbers: 0, members: 0 };
  const value = walk(raw, 0, mends);
  if (seen) seen.members += mends.members;
  if (value === DROP) {
    tally.lost++;
    console.warn(`[vindle] ${what}: anidado a más de ${MAX_DEPTH} niveles; se descartó`);
    return undefined;
  }
  if (mends.deep + mends.texts + mends.numbers > 0) {
    tally.lost++;
    console.warn(
      `[vindle] ${what}: se descartaron ${mends.deep} valores anidados a más de ${MAX_DEPTH} niveles, ` +
        `se repararon ${mends.texts} textos con sustitutos sueltos y ${mends.numbers} números fuera de rango`,
    );
  }
  return value;
}
