// Loading the saved state into the store and writing it back. The load reads the stored value,
// normalises it (data/persisted.ts), checks the sign-in and applies the start-up corrections. The
// save rule writes the ten persisted fields 300 ms after the last change of any of them, one write
// at a time. A write that fails keeps the state pending and is retried after a growing delay while
// a notice tells the user why; nothing is dropped. `flush` writes at once (the panel is hidden or
// the program quits); `halt` stops every write (the page broke while rendering).
//
// A stored state the load could not take as it stands is copied aside first (by the program when it
// opened the file, or here) and announced; the state as mended is then written once at the start,
// so the next start finds a clean file and neither copies nor announces it again.
import type { PersistedState } from "../data/persisted";
import { PERSISTED_KEYS, readPersisted, withUnknown } from "../data/persisted";
import { startState } from "./load";
import type { SessionCheck } from "./load";
import type { AppStore } from "./types";

export const SAVE_DELAY_MS = 300;
export const RETRY_FIRST_MS = 1000;
export const RETRY_MAX_MS = 30_000;
export const SAVE_ERROR_TOAST = "save-error";
export const MOVED_ASIDE_TOAST = "moved-aside";
export const CHANGED_ELSEWHERE_TOAST = "changed-elsewhere";
export const CHANGED_ELSEWHERE_TITLE = "Otro programa cambió tus datos mientras Vindle estaba abierto.";

interface Store {
  getState(): AppStore;
  subscribe(listener: (s: AppStore, prev: AppStore) => void): () => void;
}

/** The value written under "state": the ten persisted fields in order, "auth" saved as "welcome". */
export function persistedState(s: AppStore): PersistedState {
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
    dataOwner: s.dataOwner,
  };
}

/** The text written: the persisted fields, then what the stored state held that this version does not know. */
export function storedText(s: AppStore): string {
  return JSON.stringify(withUnknown(persistedState(s), s.unknown));
}

export function persistedChanged(a: AppStore, b: AppStore): boolean {
  return a.unknown !== b.unknown || PERSISTED_KEYS.some((k) => a[k] !== b[k]);
}

/** A copy of the store file the program made when it opened it. */
export interface MovedAside {
  path: string;
  /**
   * The file was read and only repaired (it stays in place; the copy is its original), rather
   * than unreadable and moved away.
   */
  repaired: boolean;
}

export const UNREADABLE_TITLE = "Tus datos anteriores no se pudieron leer.";
export const REPAIRED_TITLE = "Reparamos tus datos al abrirlos.";

export interface StateSource extends SessionCheck {
  /** Opens the store; answers the copy it made of a file it could not take as it stood, or null. */
  open(): Promise<MovedAside | null>;
  /** The stored value (parsed), or undefined when nothing is stored. */
  read(): Promise<unknown>;
  /** Keeps a copy of the stored file as it is; answers where. */
  copyAside(): Promise<string>;
}

/** What the load leaves to the save rule. */
export interface Loaded {
  /** The stored state was mended: the save rule writes it once at its start. */
  saveOwed: boolean;
}

/**
 * Loads the saved state into the store and marks it loaded. A failure to open or read rejects and
 * leaves the store unloaded, so nothing is ever written over a file that could not be read; so
 * does a failure to keep a copy of a stored state that could not be taken as it stands.
 */
export async function loadSavedState(store: Store, source: StateSource): Promise<Loaded> {
  const movedAside = await source.open();
  const { state: stored, asStored, unknown } = readPersisted(await source.read());
  // The first save would write over what the load had to drop or mend: the original is kept first.
  // A stored value nothing could be taken from (an array, a number) was not repaired but unreadable,
  // and is announced as such.
  const copied = movedAside ?? (asStored ? null : { path: await source.copyAside(), repaired: true });
  const aside: MovedAside | null = copied && { path: copied.path, repaired: copied.repaired && stored !== null };
  const start = stored ? await startState(stored, source, unknown) : null;
  store.getState().finishLoad(start);
  if (aside) {
    store.getState().toast(
      aside.repaired
        ? { id: MOVED_ASIDE_TOAST, title: REPAIRED_TITLE, body: `El archivo original quedó en ${aside.path}`, sticky: true }
        : { id: MOVED_ASIDE_TOAST, title: UNREADABLE_TITLE, body: `Guardamos una copia en ${aside.path}`, sticky: true },
    );
  }
  return { saveOwed: stored !== null && (!asStored || aside?.repaired === true) };
}

export interface SaveRule {
  /** Writes a pending change now; settles when that write has (whether it worked or not). */
  flush(): Promise<void>;
  /** Whether a change is waiting to be written or being written. */
  pending(): boolean;
  /** No write from now on. */
  halt(): void;
  /** Ends the rule: its subscription and timers. */
  stop(): void;
}

function reasonOf(e: unknown): string {
  const text = e instanceof Error ? e.message : String(e);
  return text.trim() === "" ? "Error desconocido" : text;
}

/**
 * Starts writing the persisted state with `write`, which answers once the text is durable (with
 * the path of a copy of the file it found changed by another program and kept before writing over
 * it, which is announced) and rejects with the reason otherwise. With `owed` (the load mended the
 * stored state) the state is written once at the start, as after a change.
 */
export function startSaveRule(store: Store, write: (text: string) => Promise<string | null | void>, owed = false): SaveRule {
  let dirty = false;
  let failures = 0;
  let halted = false;
  let timer: ReturnType<typeof setTimeout> | null = null;
  let writing: Promise<void> | null = null;

  const clearTimer = () => {
    if (timer) clearTimeout(timer);
    timer = null;
  };

  const schedule = (ms: number) => {
    clearTimer();
    timer = setTimeout(() => {
      timer = null;
      void writeNow();
    }, ms);
  };

  const failed = (e: unknown) => {
    dirty = true;
    failures++;
    store.getState().toast({ id: SAVE_ERROR_TOAST, title: "No se pudieron guardar tus cambios", body: reasonOf(e), sticky: true });
    schedule(Math.min(RETRY_MAX_MS, RETRY_FIRST_MS * 2 ** (failures - 1)));
  };

  const succeeded = (kept: string | null | void) => {
    if (kept) {
      const body = `Guardamos ese archivo en ${kept}`;
      store.getState().toast({ id: CHANGED_ELSEWHERE_TOAST, title: CHANGED_ELSEWHERE_TITLE, body, sticky: true });
    }
    if (failures === 0) return;
    failures = 0;
    store.getState().dismissToast(SAVE_ERROR_TOAST);
    // Changes made while the writes failed waited for the retry; they are written as usual now.
    if (dirty && !timer) debounce();
  };

  // One write at a time: a change made while a write runs is written after it.
  async function writeNow(): Promise<void> {
    while (writing) await writing;
    if (halted || !dirty) return;
    dirty = false;
    clearTimer();
    // A value the text cannot be made of (nested too deep for the engine) fails like a write:
    // the state stays pending, the user is told why, and the retry takes the newest state.
    writing = Promise.resolve()
      .then(() => write(storedText(store.getState())))
      .then(succeeded, failed)
      .finally(() => {
        writing = null;
      });
    await writing;
  }

  // The debounce keeps one timer: a change moves the deadline, and a timer that fires early
  // waits out the rest, so a run of edits does not cancel and start a timer per keystroke.
  let deadline = 0;
  const debounce = () => {
    deadline = Date.now() + SAVE_DELAY_MS;
    if (timer) return;
    const check = () => {
      const left = deadline - Date.now();
      if (left > 0) {
        timer = setTimeout(check, left);
        return;
      }
      timer = null;
      void writeNow();
    };
    timer = setTimeout(check, SAVE_DELAY_MS);
  };

  const unsubscribe = store.subscribe((s, prev) => {
    if (halted) return;
    if (persistedChanged(s, prev)) {
      dirty = true;
      // While writes fail, the retry timer writes the newest state; changes do not hurry it.
      if (failures === 0) debounce();
    }
    if (s.hidden && !prev.hidden && dirty) void writeNow();
  });

  if (owed) {
    dirty = true;
    debounce();
  }

  return {
    flush: async () => {
      if (halted) return;
      if (dirty) await writeNow();
      else while (writing) await writing;
    },
    pending: () => dirty || writing !== null,
    halt: () => {
      halted = true;
      clearTimer();
    },
    stop: () => {
      unsubscribe();
      clearTimer();
    },
  };
}
