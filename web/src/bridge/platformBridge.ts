// The one road from the pages to the desktop. Inside the program every call goes through the host
// object; in a plain browser the program's commands do nothing (or give a browser substitute),
// direct invocations fail with a fixed message, events are neither sent nor received and the
// settings store is the browser's local storage under the prefix "vindle:".
import { toAccelerator } from "./accelerator";
import { host, isMac, isNativeShell, osKind } from "./host";
import type { VindleHost } from "./host";

export { isMac, isNativeShell, osKind, toAccelerator };
export type { OsKind, VindleHost } from "./host";

export interface MonitorInfo {
  index: number;
  name: string;
  width: number;
  height: number;
  primary: boolean;
}

export interface PanelLayout {
  monitor: number;
  side: "left" | "right" | "top";
  mode: "docked" | "floating" | "autohide";
  width: number;
  reserve: number;
  strip: boolean;
  height?: number | null;
}

const STORE_FILE = "vindle.json";
const LOCAL_PREFIX = "vindle:";
const BROWSER_MESSAGE = "Comando nativo no disponible en el navegador: ";
const EXTERNAL_SCHEMES = new Set(["http:", "https:", "mailto:", "tel:"]);

type Unlisten = () => void;

function noop(): void {}

// ---------------------------------------------------------------------------------------------
// Command and event primitives

/** Invokes one of the program's own commands; rejects with the command's error text. */
export async function invoke<T = unknown>(command: string, args: object = {}): Promise<T> {
  if (!host) throw new Error(BROWSER_MESSAGE + command);
  return (await host.invoke(command, args)) as T;
}

/** Subscribes to an event; the callback gets the payload only. */
export async function listen<T = unknown>(event: string, callback: (payload: T) => void): Promise<Unlisten> {
  if (!host) return noop;
  return host.listen(event, (payload) => callback(payload as T));
}

/** Sends an event to every view, this one included. */
export async function emit(event: string, payload?: unknown): Promise<void> {
  if (host) await host.emit(event, payload);
}

/** Sends an event to the view of one window label. */
export async function emitTo(label: string, event: string, payload?: unknown): Promise<void> {
  if (host) await host.emitTo(label, event, payload);
}

let readySent = false;

/**
 * Tells the program that this page's listeners are in place, so the events queued for it are
 * delivered. Roots call it once, after subscribing; later calls do nothing.
 */
export function markReady(): void {
  if (!host || readySent) return;
  readySent = true;
  host.ready();
}

// ---------------------------------------------------------------------------------------------
// The program's own commands

export async function listMonitors(): Promise<MonitorInfo[]> {
  if (!isNativeShell) {
    const s = typeof screen !== "undefined" ? screen : { width: 0, height: 0 };
    return [{ index: 0, name: "Pantalla", width: s.width, height: s.height, primary: true }];
  }
  try {
    const answer = await invoke<MonitorInfo[]>("list_monitors");
    return Array.isArray(answer) ? answer : [];
  } catch {
    return [];
  }
}

export async function setPanelLayout(layout: PanelLayout): Promise<void> {
  if (isNativeShell) await invoke("set_panel_layout", { layout });
}

export async function setCenteredWindow(width: number, height: number): Promise<void> {
  if (isNativeShell) await invoke("set_centered_window", { width, height });
}

export async function setGlass(dark: boolean, reduce: boolean): Promise<void> {
  if (!isNativeShell) return;
  try {
    await invoke("set_glass", { dark, reduce });
  } catch {
    // The backdrop is decoration; the panel works the same without it.
  }
}

export async function showMain(focus = true): Promise<void> {
  if (isNativeShell) await invoke("set_panel_visible", { visible: true, focus });
}

export async function hideMain(): Promise<void> {
  if (isNativeShell) await invoke("set_panel_visible", { visible: false, focus: false });
}

export async function openQuickWindow(): Promise<void> {
  if (isNativeShell) await invoke("show_quick_window");
}

export async function hideQuickWindow(): Promise<void> {
  if (isNativeShell) await invoke("hide_quick_window");
}

export async function quitApp(): Promise<void> {
  if (isNativeShell) await invoke("quit_app");
}

// ---------------------------------------------------------------------------------------------
// Settings store: the file "vindle.json" in the program, local storage in a browser. Values travel
// as JSON text: the page parses and writes the text itself, which is far cheaper than handing a
// large value across the channel.

/** A copy the program made of the store file when it opened it. */
export interface StoreAside {
  path: string;
  /** The file was read and repaired (the copy is its original), not unreadable and moved away. */
  repaired: boolean;
}

interface StoreHandle {
  /** The copy made of the store file when it was opened, or null. */
  movedAside: StoreAside | null;
  /** The key's JSON text, or null when it is not stored. */
  getText(key: string): Promise<string | null>;
  setText(key: string, text: string): Promise<void>;
  /** Writes the file; answers where the file found on disk was copied first, when it was (see `storeSetText`). */
  save(): Promise<string | null>;
  /** Keeps a copy of the stored file as it is now; answers where. */
  copyAside(): Promise<string>;
}

// A program built before the text operations existed refuses them as unknown; the page then uses
// the value operations, once it has seen such a refusal.
function isUnknownOperation(e: unknown): boolean {
  return /not allowed|not available|not found/i.test(e instanceof Error ? e.message : String(e));
}

function shellStore(h: VindleHost, movedAside: StoreAside | null): StoreHandle {
  const name = STORE_FILE;
  let textOps = true;
  async function withFallback<T>(text: () => Promise<T>, value: () => Promise<T>): Promise<T> {
    if (textOps) {
      try {
        return await text();
      } catch (e) {
        if (!isUnknownOperation(e)) throw e;
        textOps = false;
      }
    }
    return value();
  }
  return {
    movedAside,
    getText: (key) =>
      withFallback(
        async () => {
          // In ASCII the program's engine carries the text to this page at one byte a character
          // and the parse reads it so; one accented letter would make the whole text twice that.
          const t = await h.invoke("store.get_text", { name, key, ascii: true });
          return typeof t === "string" ? t : null;
        },
        async () => {
          const v = await h.invoke("store.get", { name, key });
          return v === null || v === undefined ? null : JSON.stringify(v);
        },
      ),
    setText: (key, text) =>
      withFallback(
        async () => void (await h.invoke("store.set_text", { name, key, text })),
        async () => void (await h.invoke("store.set", { name, key, value: JSON.parse(text) })),
      ),
    async save() {
      const answer = await h.invoke("store.save", { name });
      return movedAsideOf(answer)?.path ?? null;
    },
    async copyAside() {
      const path = await h.invoke("store.copy_aside", { name });
      if (typeof path !== "string" || path === "") throw new Error("No se pudo guardar una copia de tus datos.");
      return path;
    },
  };
}

const localStore: StoreHandle = {
  movedAside: null,
  async getText(key) {
    try {
      return localStorage.getItem(LOCAL_PREFIX + key);
    } catch {
      return null;
    }
  },
  async setText(key, text) {
    // A full or refused storage rejects, so the save rule keeps the change and tells the user.
    localStorage.setItem(LOCAL_PREFIX + key, text);
  },
  async save() {
    return null;
  },
  async copyAside() {
    const key = `${LOCAL_PREFIX}state.copia-${new Date().toISOString()}`;
    localStorage.setItem(key, localStorage.getItem(LOCAL_PREFIX + "state") ?? "");
    return key;
  },
};

let storeHandle: Promise<StoreHandle> | null = null;

// An answer without a reason comes from a program that only ever moved unreadable files aside.
function movedAsideOf(answer: unknown): StoreAside | null {
  if (answer === null || typeof answer !== "object") return null;
  const { movedAside: p, asideReason: reason } = answer as { movedAside?: unknown; asideReason?: unknown };
  if (typeof p !== "string" || p === "") return null;
  return { path: p, repaired: typeof reason === "string" && reason !== "unreadable" };
}

// The promise is kept, so concurrent first calls share one opening; a failed opening is retried
// by the next call instead of failing the page for good.
function openStore(): Promise<StoreHandle> {
  if (!storeHandle) {
    const h = host;
    storeHandle = h
      ? h.invoke("store.load", { name: STORE_FILE, autoSave: false }).then((answer) => shellStore(h, movedAsideOf(answer)))
      : Promise.resolve(localStore);
    storeHandle.catch(() => {
      storeHandle = null;
    });
  }
  return storeHandle;
}

/** Opens the settings store; answers the copy it made of a file it could not take as it stood, or null. */
export async function storeOpen(): Promise<StoreAside | null> {
  return (await openStore()).movedAside;
}

// A read started before anyone asked for it (`prefetchStoreText`), taken by the first `storeGet`
// of its key; a write of the key drops it.
let early: { key: string; text: Promise<string | null> } | null = null;

/**
 * Starts opening the store, so that the page's code can load while the program reads the file,
 * and reads `key` once `after` has settled: the program hands a text of megabytes over on the
 * thread that also serves the page's code, which should not wait behind it. The first `storeGet`
 * of `key` then takes this read.
 */
export function prefetchStoreText(key: string, after?: Promise<unknown>): void {
  if (early) return;
  const opened = openStore();
  // `after` only orders the read: the read goes ahead whether the panel's code loaded or not, and
  // a code load that failed is told by the page's own loader, not here.
  const ready = after ? Promise.allSettled([after]).then(() => opened) : opened;
  const text = ready.then((s) => s.getText(key));
  // Nothing is lost by marking it handled: `readText` takes this promise, reads again when it
  // failed, and the caller of `storeGet` is answered with that second read's error.
  text.catch(() => undefined);
  early = { key, text };
}

function forgetEarly(key: string): void {
  if (early?.key === key) early = null;
}

async function readText(s: StoreHandle, key: string): Promise<string | null> {
  const pre = early?.key === key ? early.text : null;
  if (pre === null) return s.getText(key);
  early = null;
  return pre.catch(() => s.getText(key));
}

/**
 * The stored value of `key`, or undefined when it is not stored. In a browser a value that is not
 * JSON reads as undefined; in the program it rejects.
 */
export async function storeGet<T = unknown>(key: string): Promise<T | undefined> {
  const s = await openStore();
  const text = await readText(s, key);
  if (text === null) return undefined;
  if (s !== localStore) return JSON.parse(text) as T;
  try {
    return JSON.parse(text) as T;
  } catch {
    return undefined;
  }
}

/** Sets every key in the object's order, one after the other, then saves the file once. */
export async function storeSet(entries: Record<string, unknown>): Promise<void> {
  for (const key of Object.keys(entries)) forgetEarly(key);
  const s = await openStore();
  for (const key of Object.keys(entries)) await s.setText(key, JSON.stringify(entries[key]));
  await s.save();
}

/**
 * Writes one key's JSON text and the file; resolves once the file is durable, rejects with the
 * reason. Answers the path of a copy of the file found on disk (another program had changed it
 * since this one last read or wrote it), which the program made before writing over it; null when
 * none was needed.
 */
export async function storeSetText(key: string, text: string): Promise<string | null> {
  forgetEarly(key);
  const s = await openStore();
  await s.setText(key, text);
  return s.save();
}

/** Keeps a copy of the settings store's file as it is now, before anything writes over it; answers where. */
export async function storeCopyAside(): Promise<string> {
  return (await openStore()).copyAside();
}

/**
 * Writes a store file of its own beside the settings store (`name`, a bare file name) holding one
 * key; answers the file's full path (in a browser, the local-storage item's name).
 */
export async function storeWriteFile(name: string, key: string, text: string): Promise<string> {
  const h = host;
  if (!h) {
    const item = `${LOCAL_PREFIX}${name}`;
    localStorage.setItem(item, JSON.stringify({ [key]: JSON.parse(text) }));
    return item;
  }
  const opened = await h.invoke("store.load", { name, autoSave: false });
  await h.invoke("store.set_text", { name, key, text });
  await h.invoke("store.save", { name });
  const file = opened !== null && typeof opened === "object" ? (opened as { file?: unknown }).file : undefined;
  return typeof file === "string" && file !== "" ? file : name;
}

/**
 * Keeps `text` exactly as given in a new file of its own beside the settings store (`name`, a bare
 * file name), never over one that exists; answers the file's full path (in a browser, the
 * local-storage item's name).
 */
export async function storeKeepFile(name: string, text: string): Promise<string> {
  const h = host;
  if (!h) {
    const item = `${LOCAL_PREFIX}${name}`;
    localStorage.setItem(item, text);
    return item;
  }
  const path = await h.invoke("store.keep_file", { name, text });
  if (typeof path !== "string" || path === "") throw new Error("store.keep_file answered no path");
  return path;
}

// ---------------------------------------------------------------------------------------------
// The page's own window, links, start at login and global shortcuts

export async function setAlwaysOnTop(on: boolean): Promise<void> {
  if (host) await host.invoke("window.set_always_on_top", { on });
}

/** The callback gets true when this page's window gains the focus and false when it loses it. */
export async function onFocusChanged(callback: (focused: boolean) => void): Promise<Unlisten> {
  if (host) {
    const offFocus = host.listen("window:focus", () => callback(true));
    const offBlur = host.listen("window:blur", () => callback(false));
    return () => {
      offFocus();
      offBlur();
    };
  }
  const onFocus = () => callback(true);
  const onBlur = () => callback(false);
  window.addEventListener("focus", onFocus);
  window.addEventListener("blur", onBlur);
  return () => {
    window.removeEventListener("focus", onFocus);
    window.removeEventListener("blur", onBlur);
  };
}

function isExternalAddress(url: string): boolean {
  try {
    return EXTERNAL_SCHEMES.has(new URL(url).protocol);
  } catch {
    return false;
  }
}

/** Opens a web, mail or telephone address in the system's browser (a new tab in a browser). */
export async function openExternal(url: string): Promise<void> {
  if (host) {
    await host.invoke("opener.open_url", { url });
    return;
  }
  if (!isExternalAddress(url)) return;
  window.open(url, "_blank", "noopener");
}

export async function setAutostart(on: boolean): Promise<void> {
  if (!host) return;
  const enabled = (await host.invoke("autostart.is_enabled", {})) === true;
  if (on && !enabled) await host.invoke("autostart.enable", {});
  else if (!on && enabled) await host.invoke("autostart.disable", {});
}

interface ShortcutEvent {
  accelerator?: string;
  state?: string;
}

// Keyed by the accelerator in lower case: the service may report it in another letter case.
const shortcutHandlers = new Map<string, () => void>();
let shortcutListener: Unlisten | null = null;

/**
 * Replaces every global shortcut of the program with the entries of `map` (shortcut text of the
 * panel -> handler run on each press). Resolves to the texts that could not be registered.
 */
export async function registerShortcuts(map: Record<string, () => void>): Promise<string[]> {
  const h = host;
  if (!h) return [];
  try {
    await h.invoke("shortcut.unregister_all", {});
  } catch {
    // Registering below still works; a stale shortcut only fails to register again.
  }
  shortcutHandlers.clear();
  if (!shortcutListener) {
    shortcutListener = h.listen("shortcut:pressed", (payload) => {
      const e = (payload ?? {}) as ShortcutEvent;
      if (e.state !== "Pressed" || typeof e.accelerator !== "string") return;
      shortcutHandlers.get(e.accelerator.toLowerCase())?.();
    });
  }
  const failed: string[] = [];
  for (const text of Object.keys(map)) {
    const accelerator = toAccelerator(text);
    // The handler is in place before the combination is held: a press that comes between the grab
    // and the page reading its answer (a busy machine) must act, not be lost.
    shortcutHandlers.set(accelerator.toLowerCase(), map[text]);
    try {
      await h.invoke("shortcut.register", { accelerator });
    } catch {
      shortcutHandlers.delete(accelerator.toLowerCase());
      failed.push(text);
    }
  }
  return failed;
}
