// The four functions every holder of the data document shares: a fresh document, the record-wise
// merge of two copies, the fingerprint that tells sync whether two copies differ, and the purge of
// records deleted long ago. Inputs may come from disk or from Drive, so a missing or malformed
// collection counts as empty, entries that are not objects are ignored, and no id (not even
// "__proto__") can reach an object's prototype. None of them changes its arguments.
import type { AppData, CollectionName } from "./records";
import { COLLECTIONS } from "./records";

const DAY_MS = 86_400_000;

type AnyMap = Record<string, unknown>;
type AnyRecord = { updatedAt?: unknown; deleted?: unknown };

function isObject(v: unknown): v is Record<string, unknown> {
  return v !== null && typeof v === "object" && !Array.isArray(v);
}

function collection(d: unknown, name: CollectionName): AnyMap | undefined {
  if (!isObject(d)) return undefined;
  const m = d[name];
  return isObject(m) ? m : undefined;
}

function stampOf(r: AnyRecord): number {
  const u = r.updatedAt;
  return typeof u === "number" && !Number.isNaN(u) ? u : 0;
}

// Plain assignment under "__proto__" would replace the prototype instead of adding an entry.
function put(m: AnyMap, id: string, v: unknown): void {
  if (id === "__proto__") Object.defineProperty(m, id, { value: v, enumerable: true, writable: true, configurable: true });
  else m[id] = v;
}

function has(m: AnyMap, id: string): boolean {
  return Object.prototype.hasOwnProperty.call(m, id);
}

/** A new document with four empty collections; callers may change it. */
export function emptyData(): AppData {
  return { folders: {}, lists: {}, items: {}, notes: {} };
}

/**
 * Record by record, the greater `updatedAt` wins whole; on a tie the record of `a` stays. The
 * result keeps a's order with b's new ids after it, and shares record objects with its arguments.
 */
export function mergeData(a: AppData, b: AppData): AppData {
  const out = emptyData() as unknown as Record<CollectionName, AnyMap>;
  for (const name of COLLECTIONS) {
    const m: AnyMap = out[name];
    const am = collection(a, name);
    if (am) {
      for (const id of Object.keys(am)) {
        const r = am[id];
        if (isObject(r)) put(m, id, r);
      }
    }
    const bm = collection(b, name);
    if (bm) {
      for (const id of Object.keys(bm)) {
        const r = bm[id];
        if (!isObject(r)) continue;
        if (!has(m, id) || stampOf(r) > stampOf(m[id] as AnyRecord)) put(m, id, r);
      }
    }
  }
  return out as unknown as AppData;
}

function compareCodeUnits(x: string, y: string): number {
  return x < y ? -1 : x > y ? 1 : 0;
}

/** Ids, stamps and deletion flags of every record: equal fingerprints mean equal documents for sync. */
export function fingerprint(d: AppData): string {
  const parts: string[] = [];
  for (const name of COLLECTIONS) {
    const m = collection(d, name);
    if (!m) {
      parts.push("");
      continue;
    }
    const ids = Object.keys(m).filter((id) => isObject(m[id]));
    ids.sort(compareCodeUnits);
    const entries = new Array<string>(ids.length);
    for (let i = 0; i < ids.length; i++) {
      const r = m[ids[i]] as AnyRecord;
      entries[i] = ids[i] + ":" + String(r.updatedAt) + ":" + (r.deleted === true ? "1" : "0");
    }
    parts.push(entries.join(","));
  }
  return parts.join("|");
}

/** Leaves out records deleted before `now` - `days` days; a deleted record without a stamp stays. */
export function purgeOld(d: AppData, days = 30, now: number = Date.now()): AppData {
  const cutoff = now - days * DAY_MS;
  const out = emptyData() as unknown as Record<CollectionName, AnyMap>;
  for (const name of COLLECTIONS) {
    const src = collection(d, name);
    if (!src) continue;
    const m = out[name];
    for (const id of Object.keys(src)) {
      const r = src[id];
      if (!isObject(r)) continue;
      const u = r.updatedAt;
      if (r.deleted === true && typeof u === "number" && u < cutoff) continue;
      put(m, id, r);
    }
  }
  return out as unknown as AppData;
}
