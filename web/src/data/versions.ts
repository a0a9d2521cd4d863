// The order of two versions of one record, the same on every machine: the greater stamp wins;
// with equal stamps the version whose canonical JSON text (keys sorted at every level) is greater
// wins; identical versions are the same version. Merging, the upload test and the adoption test
// of sync all use this order, so a tie is settled the same way everywhere and its winner reaches
// the shared copy.
//
// Records are immutable (every change replaces the record), so a version's hash is computed once
// per record object and kept.
import type { AppData } from "./records";
import { COLLECTIONS } from "./records";
import { stampOf } from "./stamp";

interface Stamped {
  updatedAt?: unknown;
}

/** JSON text with the keys of every object sorted by UTF-16 code units; JSON's own rules otherwise. */
export function canonicalText(value: unknown): string {
  if (value === null) return "null";
  switch (typeof value) {
    case "string":
      return JSON.stringify(value);
    case "number":
      return Number.isFinite(value) ? String(value) : "null";
    case "boolean":
      return value ? "true" : "false";
    case "object":
      break;
    default:
      return "null";
  }
  if (Array.isArray(value)) {
    return "[" + value.map((x) => (skipped(x) ? "null" : canonicalText(x))).join(",") + "]";
  }
  const obj = value as Record<string, unknown>;
  const parts: string[] = [];
  for (const k of Object.keys(obj).sort()) {
    if (!skipped(obj[k])) parts.push(JSON.stringify(k) + ":" + canonicalText(obj[k]));
  }
  return "{" + parts.join(",") + "}";
}

// Members JSON leaves out of objects (and writes as null inside arrays).
function skipped(v: unknown): boolean {
  return v === undefined || typeof v === "function" || typeof v === "symbol";
}

// ---------------------------------------------------------------------------------------------
// A 53-bit hash of the canonical text, computed from the value without building the text: object
// members are combined by addition, so the order of keys does not matter, exactly as sorting them
// would not. Two lanes of 32 bits are carried in the module's scratch variables.

let laneA = 0;
let laneB = 0;
const numberBits = new Float64Array(1);
const numberWords = new Uint32Array(numberBits.buffer);

function fmix(h: number): number {
  h ^= h >>> 16;
  h = Math.imul(h, 0x85ebca6b);
  h ^= h >>> 13;
  h = Math.imul(h, 0xc2b2ae35);
  return h ^ (h >>> 16);
}

function finish(a: number, b: number): void {
  laneA = fmix(a ^ Math.imul(b, 0x27d4eb2f));
  laneB = fmix(b ^ Math.imul(a, 0x165667b1));
}

function hashString(s: string, tag: number): void {
  let a = 0x9e3779b9 ^ tag;
  let b = 0x7f4a7c15 ^ Math.imul(tag, 0x01000193);
  for (let i = 0; i < s.length; i++) {
    const c = s.charCodeAt(i);
    a = Math.imul(a ^ c, 0x85ebca77);
    b = Math.imul(b ^ c, 0xc2b2ae3d);
  }
  finish(a ^ s.length, b + s.length);
}

const TAG_NULL = 1;
const TAG_FALSE = 2;
const TAG_TRUE = 3;
const TAG_NUMBER = 4;
const TAG_STRING = 5;
const TAG_ARRAY = 6;
const TAG_OBJECT = 7;
const TAG_KEY = 8;

function hashValue(v: unknown): void {
  if (v === null) return finish(TAG_NULL, TAG_NULL);
  switch (typeof v) {
    case "string":
      return hashString(v, TAG_STRING);
    case "boolean":
      return finish(v ? TAG_TRUE : TAG_FALSE, TAG_NUMBER);
    case "number":
      if (!Number.isFinite(v)) return finish(TAG_NULL, TAG_NULL);
      numberBits[0] = v === 0 ? 0 : v; // -0 is written as 0
      return finish(numberWords[0] ^ TAG_NUMBER, numberWords[1]);
    case "object":
      break;
    default:
      return finish(TAG_NULL, TAG_NULL);
  }
  if (Array.isArray(v)) {
    let a = TAG_ARRAY;
    let b = v.length;
    for (const x of v) {
      if (skipped(x)) finish(TAG_NULL, TAG_NULL);
      else hashValue(x);
      a = fmix(Math.imul(a, 31) + laneA);
      b = fmix(Math.imul(b, 37) + laneB);
    }
    return finish(a, b);
  }
  const obj = v as Record<string, unknown>;
  let sumA = 0;
  let sumB = 0;
  let count = 0;
  for (const k in obj) {
    if (!Object.prototype.hasOwnProperty.call(obj, k)) continue;
    const x = obj[k];
    if (skipped(x)) continue;
    hashString(k, TAG_KEY);
    const ka = laneA;
    const kb = laneB;
    hashValue(x);
    sumA = (sumA + fmix(ka ^ Math.imul(laneA, 0x2c1b3c6d))) | 0;
    sumB = (sumB + fmix(kb + Math.imul(laneB, 0x297a2d39))) | 0;
    count++;
  }
  finish(sumA ^ TAG_OBJECT, sumB + count);
}

const hashes = new WeakMap<object, string>();

/** A hash of the record's canonical text (53 bits, base 36). */
export function versionHash(record: object): string {
  let h = hashes.get(record);
  if (h === undefined) {
    hashValue(record);
    h = ((laneA >>> 0) * 0x200000 + (laneB >>> 11)).toString(36);
    hashes.set(record, h);
  }
  return h;
}

/** What tells two versions apart: the stamp and the hash of the content. */
export function versionKey(record: object): string {
  return stampOf((record as Stamped).updatedAt) + ":" + versionHash(record);
}

// A number as JSON writes it: not finite is null (and -0 equals 0 under ===).
function jsonNumber(v: unknown): unknown {
  return typeof v === "number" && !Number.isFinite(v) ? null : v;
}

// Whether two values have the same canonical text, found by walking them rather than writing it:
// the common case of a sync (the same record on both sides, a parsed copy against the local
// object) ends here without hashing anything.
function sameContent(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  const ta = typeof a;
  if (ta === "number" || typeof b === "number") return jsonNumber(a) === jsonNumber(b);
  if (a === null || b === null || ta !== "object" || typeof b !== "object") return skipped(a) && skipped(b);
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  if (Array.isArray(a)) {
    const bb = b as unknown[];
    if (a.length !== bb.length) return false;
    for (let i = 0; i < a.length; i++) {
      const x = skipped(a[i]) ? null : a[i];
      const y = skipped(bb[i]) ? null : bb[i];
      if (!sameContent(x, y)) return false;
    }
    return true;
  }
  const oa = a as Record<string, unknown>;
  const ob = b as Record<string, unknown>;
  let count = 0;
  for (const k in oa) {
    if (!Object.prototype.hasOwnProperty.call(oa, k) || skipped(oa[k])) continue;
    if (!Object.prototype.hasOwnProperty.call(ob, k) || !sameContent(oa[k], ob[k])) return false;
    count++;
  }
  for (const k in ob) {
    if (Object.prototype.hasOwnProperty.call(ob, k) && !skipped(ob[k])) count--;
  }
  return count === 0;
}

/** Negative when `a` is the older version, positive when it is the newer, 0 for the same version. */
export function compareVersions(a: object, b: object): number {
  const sa = stampOf((a as Stamped).updatedAt);
  const sb = stampOf((b as Stamped).updatedAt);
  if (sa !== sb) return sa < sb ? -1 : 1;
  if (a === b) return 0;
  const ha = hashes.get(a);
  const hb = hashes.get(b);
  if (ha !== undefined && hb !== undefined) {
    if (ha === hb) return 0;
  } else if (sameContent(a, b)) {
    // The same version: the hash one of them already has is the other's too.
    if (ha !== undefined) hashes.set(b, ha);
    else if (hb !== undefined) hashes.set(a, hb);
    return 0;
  }
  const ta = canonicalText(a);
  const tb = canonicalText(b);
  return ta < tb ? -1 : ta > tb ? 1 : 0;
}

/** The version that wins; `current` when both are the same version. */
export function newerVersion<T extends object>(current: T, incoming: T): T {
  return compareVersions(incoming, current) > 0 ? incoming : current;
}

/**
 * How many records of `merged` are new to `local` or another version than local's: what adopting
 * `merged` would bring in.
 */
export function incomingCount(merged: AppData, local: AppData): number {
  let n = 0;
  for (const name of COLLECTIONS) {
    const m = merged[name] as Record<string, object>;
    const l = local[name] as Record<string, object>;
    for (const id of Object.keys(m)) {
      const mine = Object.prototype.hasOwnProperty.call(l, id) ? l[id] : undefined;
      if (mine === undefined || (mine !== m[id] && compareVersions(mine, m[id]) !== 0)) n++;
    }
  }
  return n;
}
