// The one edge where values from outside (the saved state, a synced document, an event payload)
// become well-typed records. A record is described by its fields: each known field is checked
// and, when it is missing or of the wrong type, takes its fallback (or, for an optional field, is
// left out). Fields nobody here knows are kept as they are: a newer version may have written them.
// Every member name is kept like any other, "__proto__" included (members.ts). A collection
// stored as an array of records becomes the map by id, and a record whose `id` differs from its
// key takes its own id in the key's place when no other record claims it; any other record that
// is not an object or whose `id` differs from its key is dropped. A record that needs no fix is
// returned as the same object, so normalising a sound document copies no record.
//
// Every normalisation counts the stored values it drops or replaces in a `Tally` of its own, which
// the caller holds and reads afterwards: so the load can tell a state it takes as it stands from
// one it had to mend, and keep the stored original of the latter before anything writes over it.
// A missing field given its default loses nothing.
import { TYPES } from "./constants";
import { jsonEqual } from "./jsonEqual";
import { hasOwn, setMember } from "./members";
import type { AppData, CollectionName, Folder, Item, List, Note } from "./records";
import { COLLECTIONS } from "./records";
import { stampOf } from "./stamp";

export type Obj = Record<string, unknown>;

/** What a fix answers for a value it cannot use. */
export const INVALID: unique symbol = Symbol("invalid");
type Fixed = unknown | typeof INVALID;

// The plain kinds of value a field may hold, checked in line by `isSound` (a load checks every
// field of every record, mostly before any code is compiled, so a call per field shows).
const TEXT = 1;
const BOOL = 2;
const FINITE = 3;
const TEXT_OR_NULL = 4;
const STAMP = 5;
type Kind = typeof TEXT | typeof BOOL | typeof FINITE | typeof TEXT_OR_NULL | typeof STAMP;

/** How many values from outside one normalisation could not take as they were. */
export interface Tally {
  lost: number;
}

export const newTally = (): Tally => ({ lost: 0 });

export interface Field {
  /** The value as it should be: the same value when it is already sound, or INVALID. */
  fix(v: unknown, tally: Tally): Fixed;
  /** The value of a missing or invalid field; without one the field is optional and left out. */
  fallback?: () => unknown;
  /** When set, a value is sound exactly when it is of this kind (`fix` agrees); else `fix` decides. */
  kind?: Kind;
}

export type Shape = Readonly<Record<string, Field>>;

export function isObj(v: unknown): v is Obj {
  return typeof v === "object" && v !== null && !Array.isArray(v);
}

const DAY_KEY = /^\d{4}-\d{2}-\d{2}$/;

const when = (ok: (v: unknown) => boolean): ((v: unknown) => Fixed) => (v) => (ok(v) ? v : INVALID);

export const fields = {
  text: (fallback = ""): Field => ({ fix: when((v) => typeof v === "string"), fallback: () => fallback, kind: TEXT }),
  textOrNull: (): Field => ({ fix: when((v) => v === null || typeof v === "string"), fallback: () => null, kind: TEXT_OR_NULL }),
  bool: (fallback: boolean): Field => ({ fix: when((v) => typeof v === "boolean"), fallback: () => fallback, kind: BOOL }),
  number: (fallback: number): Field => ({
    fix: when((v) => typeof v === "number" && Number.isFinite(v)),
    fallback: () => fallback,
    kind: FINITE,
  }),
  numberOrNull: (): Field => ({
    fix: when((v) => v === null || (typeof v === "number" && Number.isFinite(v))),
    fallback: () => null,
  }),
  /** A stamp or creation time: a whole number within the safe range, else 0. */
  stamp: (): Field => ({ fix: (v) => (stampOf(v) === v ? v : INVALID), fallback: () => 0, kind: STAMP }),
  oneOf: <T extends string>(values: readonly T[], fallback: T): Field => ({
    fix: when((v) => typeof v === "string" && (values as readonly string[]).includes(v)),
    fallback: () => fallback,
  }),
  dayOrNull: (): Field => ({ fix: when((v) => v === null || (typeof v === "string" && DAY_KEY.test(v))), fallback: () => null }),
  /** An array whose elements go through `item`; unusable elements are dropped. */
  list: (item: (v: unknown, tally: Tally) => Fixed, fallback = true): Field => ({
    fix: (v, tally) => (Array.isArray(v) ? fixArray(v, item, tally) : INVALID),
    fallback: fallback ? () => [] : undefined,
  }),
  /** A map whose keys pass `key` and whose values go through `value`; other entries are dropped. */
  map: (key: (k: string) => boolean, value: (v: unknown, tally: Tally) => Fixed, fallback = true): Field => ({
    fix: (v, tally) => (isObj(v) ? fixMap(v, key, value, tally) : INVALID),
    fallback: fallback ? () => ({}) : undefined,
  }),
  optional: (f: Field): Field => ({ fix: f.fix, kind: f.kind }),
};

function fixArray(v: unknown[], item: (v: unknown, tally: Tally) => Fixed, tally: Tally): unknown[] {
  let out: unknown[] | null = null;
  for (let i = 0; i < v.length; i++) {
    const x = item(v[i], tally);
    if (x === v[i] && out === null) continue;
    if (out === null) out = v.slice(0, i);
    if (x !== INVALID) out.push(x);
    else tally.lost++;
  }
  return out ?? v;
}

function fixMap(v: Obj, key: (k: string) => boolean, value: (v: unknown, tally: Tally) => Fixed, tally: Tally): Obj {
  let out: Obj | null = null;
  const keys = Object.keys(v);
  for (let i = 0; i < keys.length; i++) {
    const k = keys[i];
    const x = !key(k) ? INVALID : value(v[k], tally);
    if (x === v[k] && out === null) continue;
    if (out === null) {
      out = {};
      for (let j = 0; j < i; j++) setMember(out, keys[j], v[keys[j]]);
    }
    if (x !== INVALID) setMember(out, k, x);
    else tally.lost++;
  }
  return out ?? v;
}

// A shape as the list of its keys and the list of its fields, made once per shape: the check of a
// sound record walks them without listing the record's keys.
interface FieldList {
  keys: string[];
  fields: Field[];
}

const fieldLists = new WeakMap<Shape, FieldList>();

function fieldsOf(shape: Shape): FieldList {
  let list = fieldLists.get(shape);
  if (list === undefined) {
    const keys = Object.keys(shape);
    list = { keys, fields: keys.map((k) => shape[k]) };
    fieldLists.set(shape, list);
  }
  return list;
}

// Whether `raw` needs no fix: every field it holds already sound, and no field with a fallback
// missing.
function isSound(shape: Shape, raw: Obj): boolean {
  const { keys, fields: list } = fieldsOf(shape);
  for (let i = 0; i < keys.length; i++) {
    const k = keys[i];
    const f = list[i];
    const v = raw[k];
    if (v === undefined && !hasOwn(raw, k)) {
      if (f.fallback) return false;
      continue;
    }
    switch (f.kind) {
      case TEXT:
        if (typeof v !== "string") return false;
        break;
      case BOOL:
        if (typeof v !== "boolean") return false;
        break;
      case FINITE:
        if (typeof v !== "number" || !Number.isFinite(v)) return false;
        break;
      case TEXT_OR_NULL:
        if (v !== null && typeof v !== "string") return false;
        break;
      case STAMP:
        if (!Number.isSafeInteger(v)) return false;
        break;
      default:
        // A check only: what the fix would drop is counted when the record is fixed.
        if (f.fix(v, newTally()) !== v) return false;
    }
  }
  return true;
}

/**
 * The value shaped by `shape`, or INVALID when it is not an object. Unknown keys are kept in their
 * place; missing fields with a fallback are added after them.
 */
export function normalizeWith(shape: Shape, raw: unknown, tally: Tally): Obj | typeof INVALID {
  if (!isObj(raw)) return INVALID;
  if (isSound(shape, raw)) return raw;

  const out: Obj = {};
  for (const k of Object.keys(raw)) {
    if (!hasOwn(shape, k)) {
      setMember(out, k, raw[k]);
      continue;
    }
    const f = shape[k];
    const x = f.fix(raw[k], tally);
    if (x !== INVALID) {
      out[k] = x;
      continue;
    }
    tally.lost++;
    if (f.fallback) out[k] = f.fallback();
  }
  for (const k in shape) {
    const f = shape[k];
    if (f.fallback && !hasOwn(out, k)) out[k] = f.fallback();
  }
  return out;
}

const isDay = (k: string) => DAY_KEY.test(k);
const dayText = when((v) => typeof v === "string" && DAY_KEY.test(v));
const finite = when((v) => typeof v === "number" && Number.isFinite(v));

const SUBTASK: Shape = { t: fields.text(), done: fields.bool(false) };

const ATTACHMENT: Shape = {
  provider: fields.text("gdrive"),
  name: fields.text(),
  kind: fields.oneOf(["image", "sheet", "fileText", "file"], "file"),
  // Attachments are opened as links: anything but a web address is dropped with its attachment.
  url: { fix: when((v) => typeof v === "string" && /^https?:\/\//i.test(v)) },
};

function attachment(v: unknown, tally: Tally): Fixed {
  const a = normalizeWith(ATTACHMENT, v, tally);
  return a === INVALID || typeof a.url !== "string" ? INVALID : a;
}

const subtask = (v: unknown, tally: Tally): Fixed => normalizeWith(SUBTASK, v, tally);

const COMMON: Shape = {
  id: fields.text(),
  updatedAt: fields.stamp(),
  deleted: fields.optional(fields.bool(false)),
};

const FOLDER: Shape = { ...COMMON, name: fields.text(), open: fields.bool(true), order: fields.number(0) };

const LIST: Shape = {
  ...COMMON,
  name: fields.text(),
  // A type this version does not know (a newer one may add types) is kept; views fall back.
  type: fields.text("personalizada"),
  icon: fields.text(TYPES.personalizada.icon),
  color: fields.text(TYPES.personalizada.color),
  folderId: fields.textOrNull(),
  order: fields.number(0),
};

const ITEM: Shape = {
  ...COMMON,
  listId: fields.text(),
  title: fields.text(),
  done: fields.bool(false),
  status: fields.oneOf(["todo", "doing", "done"], "todo"),
  due: fields.dayOrNull(),
  time: fields.text(),
  prio: fields.number(0),
  desc: fields.text(),
  subs: fields.list(subtask),
  files: fields.list(attachment),
  amount: fields.numberOrNull(),
  client: fields.text(),
  kind: fields.oneOf(["in", "out"], "out"),
  cat: fields.text(),
  meal: fields.text(),
  repeat: fields.text(),
  log: fields.list(dayText),
  link: fields.text(),
  people: fields.number(0),
  remind: fields.text("none"),
  device: fields.text("win"),
  createdAt: fields.stamp(),
  goal: fields.optional(fields.number(1)),
  unit: fields.optional(fields.text()),
  counts: fields.map(isDay, finite, false),
  nudge: fields.optional(fields.number(0)),
};

const NOTE: Shape = {
  ...COMMON,
  title: fields.text(),
  html: fields.text(),
  pinned: fields.bool(false),
  listId: fields.textOrNull(),
  files: fields.list(attachment),
  device: fields.text("win"),
  createdAt: fields.stamp(),
};

const SHAPES: Record<CollectionName, Shape> = { folders: FOLDER, lists: LIST, items: ITEM, notes: NOTE };

type RecordOf = { folders: Folder; lists: List; items: Item; notes: Note };

/** One record of a collection, or null when it is not an object or its `id` is not `key`. */
export function normalizeRecord<K extends CollectionName>(
  coll: K,
  key: string,
  raw: unknown,
  tally: Tally = newTally(),
): RecordOf[K] | null {
  if (!isObj(raw) || raw.id !== key) return null;
  const r = normalizeWith(SHAPES[coll], raw, tally);
  return r === INVALID ? null : (r as unknown as RecordOf[K]);
}

// A stored collection as its keys and records in order: a map's own, or an array's records by
// their ids (the first record of an id keeps it). Null when the collection is neither.
interface Entries {
  keys: string[];
  records: unknown[];
}

function entriesOf(src: unknown, tally: Tally): Entries | null {
  if (isObj(src)) {
    const keys = Object.keys(src);
    return { keys, records: keys.map((k) => src[k]) };
  }
  if (!Array.isArray(src)) return null;
  if (src.length > 0) tally.lost++;
  const out: Entries = { keys: [], records: [] };
  const claimed = new Set<string>();
  for (const r of src) {
    const id = isObj(r) ? r.id : undefined;
    if (typeof id !== "string" || claimed.has(id)) {
      tally.lost++;
      continue;
    }
    claimed.add(id);
    out.keys.push(id);
    out.records.push(r);
  }
  return out;
}

// How many entries claim each text, as key or as id.
function claims({ keys, records }: Entries): Map<string, number> {
  const counted = new Map<string, number>();
  const claim = (k: string) => counted.set(k, (counted.get(k) ?? 0) + 1);
  for (let i = 0; i < keys.length; i++) {
    claim(keys[i]);
    const r = records[i];
    if (isObj(r) && typeof r.id === "string" && r.id !== keys[i]) claim(r.id);
  }
  return counted;
}

/** A data document read from outside: its four collections and what else it held. */
export interface ReadData {
  /** Exactly the four collections, each holding only usable records keyed by their own ids. */
  data: AppData;
  /**
   * The document's other members (a collection a newer version added, say), as they stood: this
   * version does not know them, so it keeps them to write back.
   */
  unknown: Obj;
}

/**
 * A data document from anything, in the order its records came. Always a new document (its maps
 * are new objects), so the caller may keep or change it. What it drops or replaces is counted in
 * `tally`.
 *
 * With `known` (the document this machine already holds), a record equal to the known record of
 * the same id is taken as that record: it brings nothing new to check, and sharing the object
 * lets later comparisons stop at identity. This keeps a sync of a large, mostly unchanged
 * document in proportion to what changed.
 */
export function readData(raw: unknown, tally: Tally, known?: AppData): ReadData {
  const out = { folders: {}, lists: {}, items: {}, notes: {} } as Record<CollectionName, Obj>;
  const unknown: Obj = {};
  if (!isObj(raw)) {
    if (raw !== undefined && raw !== null) tally.lost++;
    return { data: out as unknown as AppData, unknown };
  }
  for (const k of Object.keys(raw)) {
    if (!(COLLECTIONS as readonly string[]).includes(k)) setMember(unknown, k, raw[k]);
  }
  for (const coll of COLLECTIONS) {
    const src = raw[coll];
    const entries = entriesOf(src, tally);
    if (entries === null) {
      if (src !== undefined && src !== null) tally.lost++;
      continue;
    }
    const m = out[coll];
    const mine = known ? (known[coll] as Obj) : undefined;
    let claimed: Map<string, number> | null = null;
    for (let i = 0; i < entries.keys.length; i++) {
      let key = entries.keys[i];
      const value = entries.records[i];
      // A record whose id differs from its key takes its own id in the key's place, when no other
      // entry claims that id; else it is dropped.
      if (isObj(value) && typeof value.id === "string" && value.id !== key) {
        tally.lost++;
        claimed ??= claims(entries);
        if (claimed.get(value.id) !== 1) continue;
        key = value.id;
      }
      const same = mine !== undefined && hasOwn(mine, key) && jsonEqual(value, mine[key]);
      const r = same ? mine[key] : normalizeRecord(coll, key, value, tally);
      if (r !== null) setMember(m, key, r);
      else tally.lost++;
    }
  }
  return { data: out as unknown as AppData, unknown };
}
