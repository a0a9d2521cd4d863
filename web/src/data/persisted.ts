// The value kept under the key "state" of the settings store: its shape, the order its keys are
// written in, and its normalisation. A stored value carries no version and nothing is migrated:
// older or newer values are read over fresh defaults, and keys this version does not know survive,
// wherever they are: in a record, in the settings, beside the data's collections and beside the
// state's own keys (`UnknownMembers`), so a newer version's state is written back whole.
import type { FocusState, Timer } from "./focus";
import { defaultFocus } from "./focus";
import { withinBounds } from "./jsonBounds";
import { hasOwn, setMember } from "./members";
import { INVALID, fields, isObj, newTally, normalizeWith, readData } from "./normalize";
import type { Field, Obj, Shape, Tally } from "./normalize";
import type { AppData } from "./records";
import type { Settings } from "./settings";
import { defaultSettings } from "./settings";

/** The signed-in Google account, or the empty account of local use (name and e-mail empty). */
export interface Account {
  name: string;
  email: string;
  picture?: string;
}

export type Stage = "welcome" | "auth" | "setup" | "app";
export type ListMode = "list" | "board";

export interface PersistedState {
  data: AppData;
  settings: Settings;
  account: Account | null;
  /** Never "auth": a sign-in cut short is saved as "welcome". */
  stage: Exclude<Stage, "auth">;
  localOnly: boolean;
  collapsed: boolean;
  listMode: Record<string, ListMode>;
  focus: FocusState;
  timers: Timer[];
  focusLog: Record<string, number>;
  /**
   * The e-mail of the Google account whose data document stays on this machine without its
   * session (a logout that could not upload, a sign-in no longer stored), or null. The next
   * sign-in of another account keeps that data apart instead of merging it.
   */
  dataOwner: string | null;
}

/** The persisted keys, in the order they are written. */
export const PERSISTED_KEYS = [
  "data", "settings", "account", "stage", "localOnly", "collapsed", "listMode", "focus", "timers", "focusLog", "dataOwner",
] as const satisfies readonly (keyof PersistedState)[];

/** What a stored state held that this version does not know, kept as it was to be written back. */
export interface UnknownMembers {
  /** Keys beside the persisted ones. */
  state: Obj;
  /** Members of `data` beside its four collections (a collection a newer version added). */
  data: Obj;
}

export const noUnknown = (): UnknownMembers => ({ state: {}, data: {} });

/** The value to write: the state's keys in order, `data` with its unknown members, then the unknown keys. */
export function withUnknown(state: PersistedState, unknown: UnknownMembers): Obj {
  const out: Obj = { ...state, data: { ...state.data, ...unknown.data } };
  for (const k of Object.keys(unknown.state)) if (!hasOwn(out, k)) setMember(out, k, unknown.state[k]);
  return out;
}

const ACCOUNT: Shape = { name: fields.text(), email: fields.text(), picture: fields.optional(fields.text()) };

const TIMER: Shape = {
  id: { fix: (v) => (typeof v === "string" && v !== "" ? v : INVALID) },
  name: fields.text(),
  total: fields.number(0),
  endAt: fields.number(0),
  left: fields.numberOrNull(),
  done: fields.bool(false),
};

// A timer without an id could never be paused or removed: it is dropped.
function timer(v: unknown, tally: Tally): unknown {
  const t = normalizeWith(TIMER, v, tally);
  return t !== INVALID && typeof t.id === "string" ? t : INVALID;
}

function focusShape(): Shape {
  const d = defaultFocus();
  return {
    phase: fields.oneOf(["idle", "focus", "break"], d.phase),
    endAt: fields.number(d.endAt),
    left: fields.numberOrNull(),
    len: fields.number(d.len),
    brk: fields.number(d.brk),
    longBrk: fields.number(d.longBrk),
    block: fields.number(d.block),
    taskId: fields.textOrNull(),
  };
}

// Settings take the type of their default; the texts that name a choice must name a known one.
const SETTING_CHOICES: Partial<Record<keyof Settings, readonly string[]>> = {
  side: ["left", "right"],
  place: ["side", "top"],
  islandMode: ["always", "auto"],
  mode: ["floating", "docked", "autohide"],
  theme: ["system", "dark", "light"],
  textSize: ["s", "m", "l"],
  density: ["comfy", "compact"],
};

function shapeOfDefaults(defaults: Obj, choices: Partial<Record<string, readonly string[]>> = {}): Shape {
  const shape: Record<string, Field> = {};
  for (const [k, v] of Object.entries(defaults)) {
    const list = choices[k];
    if (list) shape[k] = fields.oneOf(list, v as string);
    else if (typeof v === "string") shape[k] = fields.text(v);
    else if (typeof v === "boolean") shape[k] = fields.bool(v);
    else if (typeof v === "number") shape[k] = fields.number(v);
  }
  return shape;
}

// A nested settings record: its defaults with the saved keys over them.
function overDefaults<T extends object>(defaults: T, saved: unknown, tally: Tally): T {
  if (saved !== undefined && saved !== null && !isObj(saved)) tally.lost++;
  const fixed = normalizeWith(shapeOfDefaults(defaults as unknown as Obj), isObj(saved) ? saved : {}, tally) as Obj;
  return { ...defaults, ...fixed };
}

function normalizeSettings(raw: unknown, tally: Tally): Settings {
  const defaults = defaultSettings();
  const saved = isObj(raw) ? raw : {};
  const top = normalizeWith(shapeOfDefaults(defaults as unknown as Obj, SETTING_CHOICES), saved, tally) as Obj;
  const out: Obj = { ...(defaults as unknown as Obj), ...top };
  out.shortcuts = overDefaults(defaults.shortcuts, saved.shortcuts, tally);
  out.notif = overDefaults(defaults.notif, saved.notif, tally);
  return out as unknown as Settings;
}

function normalizeAccount(raw: unknown, tally: Tally): Account | null {
  const a = normalizeWith(ACCOUNT, raw, tally);
  if (a === INVALID && raw !== null && raw !== undefined) tally.lost++;
  return a === INVALID ? null : (a as unknown as Account);
}

// A value some writer stored as its JSON text instead of the value itself is read as that value.
function unwrapText(v: unknown): unknown {
  if (typeof v !== "string") return v;
  try {
    return JSON.parse(v);
  } catch {
    return v;
  }
}

// The value of a field read through `fix`, or `fallback` when it is unusable.
function orFallback<T>(raw: unknown, fixed: unknown, fallback: () => T, tally: Tally): T {
  if (fixed !== INVALID) return fixed as T;
  if (raw !== undefined && raw !== null) tally.lost++;
  return fallback();
}

// A value parsed here passes the same bounds as the stored value itself.
function parsedText(v: unknown, what: string, tally: Tally): unknown {
  const parsed = unwrapText(v);
  if (parsed === v) return v;
  tally.lost++;
  return withinBounds(parsed, what, tally);
}

const KNOWN_KEYS: ReadonlySet<string> = new Set(PERSISTED_KEYS);

function readState(stored: unknown, tally: Tally): { state: PersistedState; unknown: UnknownMembers } | null {
  const raw = parsedText(withinBounds(stored, "estado guardado", tally), "estado guardado", tally);
  if (!isObj(raw)) {
    if (raw !== undefined && raw !== null) tally.lost++;
    return null;
  }
  const unknown = noUnknown();
  for (const k of Object.keys(raw)) if (!KNOWN_KEYS.has(k)) setMember(unknown.state, k, raw[k]);
  const { data, unknown: dataMembers } = readData(parsedText(raw.data, "datos guardados", tally), tally);
  unknown.data = dataMembers;
  if (raw.settings !== undefined && !isObj(raw.settings)) tally.lost++;
  const state: PersistedState = {
    data,
    settings: normalizeSettings(raw.settings, tally),
    account: normalizeAccount(raw.account, tally),
    stage: raw.stage === "setup" || raw.stage === "app" ? raw.stage : "welcome",
    localOnly: raw.localOnly === true,
    collapsed: raw.collapsed === true,
    listMode: orFallback(
      raw.listMode,
      fields.map(() => true, (v) => (v === "list" || v === "board" ? v : INVALID)).fix(raw.listMode, tally),
      () => ({}),
      tally,
    ),
    focus: { ...defaultFocus(), ...orFallback(raw.focus, normalizeWith(focusShape(), raw.focus, tally), () => ({}), tally) } as FocusState,
    timers: orFallback(raw.timers, fields.list(timer).fix(raw.timers, tally), () => [], tally),
    focusLog: orFallback(
      raw.focusLog,
      fields.map(() => true, (v) => (typeof v === "number" && Number.isFinite(v) ? v : INVALID)).fix(raw.focusLog, tally),
      () => ({}),
      tally,
    ),
    dataOwner: typeof raw.dataOwner === "string" && raw.dataOwner !== "" ? raw.dataOwner : null,
  };
  return { state, unknown };
}

export interface StoredState {
  /** The state read over fresh defaults, or null when nothing usable is stored. */
  state: PersistedState | null;
  /**
   * Whether the stored value is taken as it stands. When not (it was unusable, or a record or
   * value had to be dropped, replaced or moved), the stored original must be kept before the
   * first save writes over it.
   */
  asStored: boolean;
  /** What the stored state held that this version does not know. */
  unknown: UnknownMembers;
}

/** A stored state read over fresh defaults, and whether it was usable as it stands. */
export function readPersisted(stored: unknown): StoredState {
  const tally = newTally();
  const read = readState(stored, tally);
  return { state: read ? read.state : null, asStored: tally.lost === 0, unknown: read ? read.unknown : noUnknown() };
}
