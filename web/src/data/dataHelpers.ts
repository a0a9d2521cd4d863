// The four functions every holder of the data document shares: a fresh document, the record-wise
// merge of two copies, the fingerprint that tells sync whether two copies differ, and the purge of
// records deleted long ago. Their documents have passed `readData` (what comes from outside
// does, at the edge), so every entry is a record keyed by its own id; a missing collection still
// counts as empty. None of them changes its arguments.
import { setMember } from "./members";
import type { AppData, CollectionName } from "./records";
import { COLLECTIONS } from "./records";
import { stampOf } from "./stamp";
import { compareVersions, versionHash } from "./versions";

const DAY_MS = 86_400_000;

type AnyRecord = { updatedAt?: unknown; deleted?: unknown };
type AnyMap = Record<string, AnyRecord>;

function collection(d: AppData | null | undefined, name: CollectionName): AnyMap | undefined {
  const m = d ? (d[name] as AnyMap | undefined) : undefined;
  return m !== null && typeof m === "object" ? m : undefined;
}

function has(m: AnyMap, id: string): boolean {
  return Object.prototype.hasOwnProperty.call(m, id);
}

/** A new document with four empty collections; callers may change it. */
export function emptyData(): AppData {
  return { folders: {}, lists: {}, items: {}, notes: {} };
}

/**
 * Record by record, the newer version wins whole (versions.ts: the greater stamp, then the greater
 * canonical text); the same version on both sides keeps a's record. The result keeps a's order with
 * b's new ids after it, and shares record objects with its arguments.
 */
export function mergeData(a: AppData, b: AppData): AppData {
  const out = emptyData() as unknown as Record<CollectionName, AnyMap>;
  for (const name of COLLECTIONS) {
    const am = collection(a, name);
    // A spread, not Object.assign: assignment would turn a record keyed "__proto__" into a prototype.
    const m: AnyMap = am ? (out[name] = { ...am }) : out[name];
    const bm = collection(b, name);
    if (!bm) continue;
    for (const id of Object.keys(bm)) {
      const r = bm[id];
      if (!has(m, id)) setMember(m, id, r);
      else if (m[id] !== r && compareVersions(r as object, m[id] as object) > 0) m[id] = r;
    }
  }
  return out as unknown as AppData;
}

function compareCodeUnits(x: string, y: string): number {
  return x < y ? -1 : x > y ? 1 : 0;
}

/**
 * Per record, sorted by id: id, stamp, deletion flag and the hash of its content. Equal
 * fingerprints mean the same versions of the same records, equal stamps included.
 */
export function fingerprint(d: AppData): string {
  const parts: string[] = [];
  for (const name of COLLECTIONS) {
    const m = collection(d, name);
    if (!m) {
      parts.push("");
      continue;
    }
    const ids = Object.keys(m).sort(compareCodeUnits);
    const entries = new Array<string>(ids.length);
    for (let i = 0; i < ids.length; i++) {
      const r = m[ids[i]];
      entries[i] = ids[i] + ":" + stampOf(r.updatedAt) + ":" + (r.deleted === true ? "1" : "0") + ":" + versionHash(r as object);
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
      if (r.deleted === true && typeof r.updatedAt === "number" && stampOf(r.updatedAt) < cutoff) continue;
      setMember(m, id, r);
    }
  }
  return out as unknown as AppData;
}
