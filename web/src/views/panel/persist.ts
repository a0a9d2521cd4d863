// Loading and saving the persisted state: one value under the key "state" of the settings store.
// The load merges what was stored over fresh defaults and applies the start-up corrections; the
// save rule writes the ten persisted fields 300 ms after the last change of any of them.
import { emptyData } from "../../data/dataHelpers";
import { defaultFocus } from "../../data/focus";
import type { AppData } from "../../data/records";
import { defaultSettings, defaultShortcuts } from "../../store";
import type { AppStore, Settings, Stage, StoreFields } from "../../store";

export const SAVE_DELAY_MS = 300;

/** The persisted fields, in the order they are written. */
export const PERSISTED_KEYS = [
  "data", "settings", "account", "stage", "localOnly", "collapsed", "listMode", "focus", "timers", "focusLog",
] as const;

export type PersistedKey = (typeof PERSISTED_KEYS)[number];
export type PersistedState = Pick<StoreFields, PersistedKey>;

type Obj = Record<string, unknown>;

function isObj(v: unknown): v is Obj {
  return typeof v === "object" && v !== null && !Array.isArray(v);
}

/** Copies own enumerable keys, skipping "__proto__" so a stored key cannot swap a prototype. */
function lay(target: Obj, source: Obj): Obj {
  for (const k of Object.keys(source)) {
    if (k === "__proto__") continue;
    target[k] = source[k];
  }
  return target;
}

function mergeSettings(saved: Obj): Settings {
  const defaults = defaultSettings();
  const out = lay({ ...defaults }, saved);
  out.shortcuts = lay({ ...defaultShortcuts() }, isObj(saved.shortcuts) ? saved.shortcuts : {});
  out.notif = lay({ ...defaults.notif }, isObj(saved.notif) ? saved.notif : {});
  return out as unknown as Settings;
}

function mergeData(saved: unknown): AppData {
  const out = emptyData() as unknown as Obj;
  if (!isObj(saved)) return out as unknown as AppData;
  for (const k of Object.keys(saved)) {
    if (k === "__proto__") continue;
    // A collection that is not an object would break every reader; the empty one stands in.
    if (k in out && !isObj(saved[k])) continue;
    out[k] = saved[k];
  }
  return out as unknown as AppData;
}

export interface LoadEnv {
  inShell: boolean;
  hasSession: () => Promise<boolean>;
}

/**
 * The store fields to set after reading `stored`, or null when nothing usable was stored (the
 * store then keeps its defaults).
 */
export async function loadedFields(stored: unknown, env: LoadEnv): Promise<Partial<StoreFields> | null> {
  if (!isObj(stored)) return null;

  let stage: Stage = stored.stage === "setup" || stored.stage === "app" ? stored.stage : "welcome";
  let account = isObj(stored.account) ? (stored.account as unknown as StoreFields["account"]) : null;
  const localOnly = stored.localOnly === true;

  if (stage !== "welcome" && !localOnly && env.inShell && !(await env.hasSession())) {
    stage = "welcome";
    account = null;
  }

  const savedSettings = isObj(stored.settings) ? stored.settings : {};
  const settings = mergeSettings(savedSettings);
  const focus = lay(defaultFocus() as unknown as Obj, isObj(stored.focus) ? stored.focus : {});
  const startCollapsed = savedSettings.startCollapsed === true;
  const app = stage === "app";

  return {
    data: mergeData(stored.data),
    settings,
    account,
    stage,
    localOnly,
    collapsed: startCollapsed || stored.collapsed === true,
    listMode: (isObj(stored.listMode) ? stored.listMode : {}) as StoreFields["listMode"],
    focus: focus as unknown as StoreFields["focus"],
    timers: (Array.isArray(stored.timers) ? stored.timers : []) as StoreFields["timers"],
    focusLog: (isObj(stored.focusLog) ? stored.focusLog : {}) as StoreFields["focusLog"],
    hidden: app && savedSettings.place === "top",
    sync: localOnly ? "local" : "ok",
    view: app && !startCollapsed ? "today" : null,
  };
}

/** The value written under "state": the ten persisted fields in order, "auth" saved as "welcome". */
export function persistedState(s: StoreFields): PersistedState {
  return {
    data: s.data,
    settings: s.settings,
    account: s.account,
    stage: s.stage === "auth" ? "welcome" : s.stage,
    localOnly: s.localOnly,
    collapsed: s.collapsed,
    listMode: s.listMode,
    focus: s.focus,
    timers: s.timers,
    focusLog: s.focusLog,
  };
}

export function persistedChanged(a: StoreFields, b: StoreFields): boolean {
  return PERSISTED_KEYS.some((k) => a[k] !== b[k]);
}

interface Subscribable {
  getState(): AppStore;
  subscribe(listener: (s: AppStore, prev: AppStore) => void): () => void;
}

/**
 * Writes the persisted state 300 ms after the last change of a persisted field. Writes run one
 * after another, so a slow write can never land after a newer one. A failed write is dropped; the
 * next change writes everything again. The returned function stops the rule and drops a pending
 * write.
 */
export function startSaveRule(store: Subscribable, write: (entries: Record<string, unknown>) => Promise<void>): () => void {
  let timer: ReturnType<typeof setTimeout> | null = null;
  let queue: Promise<void> = Promise.resolve();
  const unsubscribe = store.subscribe((s, prev) => {
    if (!persistedChanged(s, prev)) return;
    if (timer) clearTimeout(timer);
    timer = setTimeout(() => {
      timer = null;
      const value = persistedState(store.getState());
      queue = queue.then(() => write({ state: value })).catch(() => undefined);
    }, SAVE_DELAY_MS);
  });
  return () => {
    unsubscribe();
    if (timer) clearTimeout(timer);
    timer = null;
  };
}
