// The panel page's sync runner: one run at a time (`syncNow`), its outcome in the store, the
// scheduler that decides when to run (`startLoop`), pausing and resuming, and logout.
//
// A run merges against a copy of the document taken when it starts (the store updates the
// document's collection maps in place) and adopts the result with `adoptData`; edits made during
// the network round trip are merged in at adoption and another run follows 800 ms later. The
// runner's store updates never stamp `dirtyAt`, so adopting data schedules nothing by itself.
//
// Timers: the 20-second interval belongs to a loop and ends with its stop function; the debounce
// timer and the follow-up timer belong to the runner and end with `dispose` (a stopped loop leaves
// a pending debounce to fire, and the run it starts checks `canSync` like any other).
import { emptyData, mergeData } from "../data/dataHelpers";
import { jsonEqual } from "../data/jsonEqual";
import type { AppData } from "../data/records";
import type { AppStore } from "../store/types";
import type { CycleOptions, CycleResult } from "./driveSync";
import { isSessionFailure, syncOutcome } from "./syncOutcome";

export const SYNC_INTERVAL_MS = 20_000;
export const DIRTY_DEBOUNCE_MS = 2_500;
export const AGAIN_DELAY_MS = 800;
export const LOGOUT_FAILED_TOAST = "logout-upload";
export const LOGOUT_FAILED_TEXT = "No se pudieron subir tus últimos cambios. Probá de nuevo con conexión.";
export const DRIVE_ORIGINAL_TOAST = "drive-original";
export const DRIVE_REPAIRED_TITLE = "Reparamos tus datos de Google Drive.";

// Logout's last upload runs again while edits keep arriving during it, this many times at most.
const LAST_UPLOAD_ROUNDS = 3;

export interface SyncStore {
  getState(): AppStore;
  subscribe(listener: (s: AppStore, prev: AppStore) => void): () => void;
}

export interface SyncRunnerDeps {
  cycle(local: AppData, device: string, options: CycleOptions): Promise<CycleResult>;
  /** Keeps the downloaded text of a Drive copy the page could not take as it stood; answers where. */
  keepOriginal?(text: string): Promise<string>;
  /** Sign-in can run on this page (inside the program, with a client). */
  configured: boolean;
  /** This machine's kind, written into the Drive copy. */
  device: string;
  signOut(): Promise<void>;
  forgetDriveFile(): void;
  /** Calls `wake` when the panel window gets the focus or the network comes back; answers the stop. */
  watchWindow(wake: () => void): () => void;
  now?(): number;
}

export interface SyncRunner {
  canSync(): boolean;
  /** Runs now, or once more after the run in progress; never rejects. */
  syncNow(force?: boolean): Promise<void>;
  /** Starts the scheduler; answers its stop function. */
  startLoop(): () => void;
  /** The pause toggle of the tray, the menus and the popover: flips, tells, resumes at once. */
  togglePause(): void;
  /** The settings switch: pauses or resumes without a notice. */
  setPaused(paused: boolean): void;
  /**
   * Signs the user out. A signed-in user's changes reach Drive first (even while paused); when
   * that upload fails the logout stops, keeps everything and says so. Answers whether it went on.
   */
  logout(): Promise<boolean>;
  /** Ends the runner's timers; no run starts afterwards. */
  dispose(): void;
}

type RunResult = { ok: true; editedMeanwhile: boolean } | { ok: false; error: unknown };

function copyData(d: AppData): AppData {
  return { folders: { ...d.folders }, lists: { ...d.lists }, items: { ...d.items }, notes: { ...d.notes } };
}

export function createSyncRunner(store: SyncStore, deps: SyncRunnerDeps): SyncRunner {
  const now = deps.now ?? (() => Date.now());
  let running: Promise<void> | null = null;
  let again = false;
  let againTimer: ReturnType<typeof setTimeout> | null = null;
  let debounceTimer: ReturnType<typeof setTimeout> | null = null;
  let lastDirtyAt = 0;
  let leaving = false;
  let disposed = false;

  const canSync = (): boolean => {
    const s = store.getState();
    return deps.configured && !s.localOnly && s.account !== null && s.stage === "app" && s.sync !== "paused";
  };

  const clearAgain = () => {
    if (againTimer) clearTimeout(againTimer);
    againTimer = null;
  };

  // One cycle and its adoption. A paused state is never overwritten by the outcome of a run that
  // was under way when the user paused.
  async function runCycle(): Promise<RunResult> {
    const start = store.getState().data;
    const local = copyData(start);
    try {
      const result = await deps.cycle(local, deps.device, { unknown: store.getState().unknown.data, keepOriginal: deps.keepOriginal });
      const { merged, incoming } = result;
      const s = store.getState();
      for (const path of result.keptOriginals) {
        s.toast({ id: `${DRIVE_ORIGINAL_TOAST}:${path}`, title: DRIVE_REPAIRED_TITLE, body: `El archivo original quedó en ${path}`, sticky: true });
      }
      if (!jsonEqual(result.unknown, s.unknown.data)) s.adoptUnknownData(result.unknown);
      const editedMeanwhile = s.data !== start;
      // `merged` is also the cycle's memory of what Drive holds: the store edits the maps it adopts
      // in place, so it adopts a copy; adopted as it is, every later edit would show up in that
      // memory too, and no cycle would ever find anything to upload.
      if (editedMeanwhile) s.adoptData(mergeData(merged, s.data), { fresh: true });
      else if (incoming > 0) s.adoptData(merged);
      if (s.sync !== "paused") s.syncSucceeded(now());
      return { ok: true, editedMeanwhile };
    } catch (error) {
      const s = store.getState();
      if (s.sync !== "paused") {
        const failure = syncOutcome(error);
        s.syncFailed(failure.sync, failure.syncError);
      }
      return { ok: false, error };
    }
  }

  function syncNow(force = false): Promise<void> {
    if (disposed || leaving || !canSync()) return Promise.resolve();
    if (running) {
      again = true;
      return Promise.resolve();
    }
    const s = store.getState();
    if (force || s.sync !== "ok") s.setSync("syncing");
    const run = runCycle()
      .then((r) => {
        if (r.ok && r.editedMeanwhile) again = true;
      })
      .finally(() => {
        running = null;
        if (!again) return;
        again = false;
        clearAgain();
        if (!disposed) {
          againTimer = setTimeout(() => {
            againTimer = null;
            void syncNow();
          }, AGAIN_DELAY_MS);
        }
      });
    running = run;
    return run;
  }

  function startLoop(): () => void {
    const interval = setInterval(() => void syncNow(), SYNC_INTERVAL_MS);
    const stopWatching = deps.watchWindow(() => void syncNow());
    const unsubscribe = store.subscribe((s, prev) => {
      if (s.dirtyAt === prev.dirtyAt || s.dirtyAt === lastDirtyAt) return;
      lastDirtyAt = s.dirtyAt;
      if (debounceTimer) clearTimeout(debounceTimer);
      debounceTimer = setTimeout(() => {
        debounceTimer = null;
        void syncNow();
      }, DIRTY_DEBOUNCE_MS);
    });
    void syncNow(true);
    return () => {
      clearInterval(interval);
      stopWatching();
      unsubscribe();
    };
  }

  function togglePause(): void {
    // A local-only user toggles too (the run on resuming then finds nothing to do), so the tray
    // row answers whoever uses it.
    const s = store.getState();
    const next = s.toggleSyncPause();
    const resumed = next !== "paused";
    s.toast(resumed ? "Sincronización reanudada" : "Sincronización en pausa");
    if (resumed) void syncNow(true);
  }

  function setPaused(paused: boolean): void {
    const s = store.getState();
    if (paused === (s.sync === "paused")) return;
    s.setSync(paused ? "paused" : "ok");
    if (!paused) void syncNow(true);
  }

  // The last upload before signing out: after the run in progress, whatever the pause. "lost" when
  // the Google session is gone, so nothing can reach Drive any more.
  async function lastUpload(): Promise<"uploaded" | "lost" | "failed"> {
    if (!deps.configured) return "lost";
    for (let round = 0; round < LAST_UPLOAD_ROUNDS; round++) {
      while (running) await running;
      clearAgain();
      const s = store.getState();
      if (s.sync !== "paused") s.setSync("syncing");
      const r = await runCycle();
      if (!r.ok) return isSessionFailure(r.error) ? "lost" : "failed";
      if (!r.editedMeanwhile) return "uploaded";
    }
    return "failed";
  }

  async function logout(): Promise<boolean> {
    if (leaving) return false;
    const s = store.getState();
    let keptFor: string | undefined;
    if (!s.localOnly && s.account !== null) {
      leaving = true;
      try {
        const upload = await lastUpload();
        if (upload === "failed") {
          store.getState().toast({ id: LOGOUT_FAILED_TOAST, title: LOGOUT_FAILED_TEXT });
          return false;
        }
        await deps.signOut();
        deps.forgetDriveFile();
        // With the session gone the document stays on this machine, as at a start without a
        // stored session, marked as that account's: its next sign-in merges it into Drive, and
        // another account's keeps it apart.
        if (upload === "uploaded") {
          store.getState().adoptData(emptyData(), { fresh: true });
          store.getState().adoptUnknownData({});
        }
        else keptFor = s.account.email;
      } finally {
        leaving = false;
      }
    }
    store.getState().resetToWelcome(keptFor);
    return true;
  }

  function dispose(): void {
    disposed = true;
    clearAgain();
    if (debounceTimer) clearTimeout(debounceTimer);
    debounceTimer = null;
  }

  return { canSync, syncNow, startLoop, togglePause, setPaused, logout, dispose };
}
