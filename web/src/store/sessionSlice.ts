// The session: whether the saved state is loaded, the onboarding stage, the Google sign-in and
// account, local-only use, and the sync status. The sign-in and sync modules call these actions
// with what they learnt; none of them stamps `dirtyAt`.
import { emptyData } from "../data/dataHelpers";
import type { AppData } from "../data/records";
import type { StartState } from "./load";
import type { Slice } from "./slice";
import { viewPatch } from "./route";
import type { Account, AuthPhase, Stage, SyncState } from "./types";

export interface SessionSlice {
  loaded: boolean;
  stage: Stage;
  authPhase: AuthPhase;
  authError: string | null;
  account: Account | null;
  /** The account whose data stays here without its session (`PersistedState`), or null. */
  dataOwner: string | null;
  localOnly: boolean;
  sync: SyncState;
  syncAt: number;
  syncError: string | null;

  /**
   * Puts the loaded state into the store in one plain change (no stamp), then marks the store
   * loaded in a change of its own. Null: nothing usable was stored; the defaults stay.
   */
  finishLoad(start: StartState | null): void;
  setSync(sync: SyncState): void;
  syncSucceeded(at: number): void;
  syncFailed(sync: "offline" | "error", error: string | null): void;
  /**
   * Pauses sync, or resumes it when paused; answers the new state. Without an account in use
   * resuming goes back to "local", so the status never claims a sync that did not happen.
   */
  toggleSyncPause(): SyncState;
  beginSignIn(): void;
  signInVerifying(account: Account): void;
  /** The sign-in finished; `remote` is the document found in Drive, or null. */
  signInFound(remote: AppData | null): void;
  signInFailed(message: string): void;
  cancelSignIn(): void;
  /**
   * Logout's reset for every user (the data document is the caller's business). `keptFor`: the
   * e-mail of the account whose data stays on this machine because it could not be uploaded.
   */
  resetToWelcome(keptFor?: string): void;
  /**
   * A signed-in account takes over the local data: as it stands, or with `apart` (the data was
   * another account's and has been saved elsewhere) from an empty document.
   */
  takeOverData(apart: boolean): void;
}

export const sessionSlice: Slice<SessionSlice> = (set, get) => ({
  loaded: false,
  stage: "welcome",
  authPhase: "idle",
  authError: null,
  account: null,
  dataOwner: null,
  localOnly: false,
  sync: "local",
  syncAt: 0,
  syncError: null,

  finishLoad: (start) => {
    if (start) {
      const p = start.persisted;
      get().adoptData(p.data, { fresh: true });
      set({
        settings: p.settings,
        account: p.account,
        stage: p.stage,
        localOnly: p.localOnly,
        collapsed: p.collapsed,
        listMode: p.listMode,
        focus: p.focus,
        timers: p.timers,
        focusLog: p.focusLog,
        dataOwner: p.dataOwner,
        unknown: start.unknown,
        hidden: start.hidden,
        sync: start.sync,
        ...viewPatch(start.view),
      });
    }
    set({ loaded: true });
  },

  setSync: (sync) => set({ sync }),

  syncSucceeded: (at) => set({ sync: "ok", syncAt: at, syncError: null }),

  syncFailed: (sync, error) => set({ sync, syncError: error }),

  toggleSyncPause: () => {
    const s = get();
    const resumed: SyncState = s.localOnly || s.account === null ? "local" : "ok";
    const sync: SyncState = s.sync === "paused" ? resumed : "paused";
    set({ sync });
    return sync;
  },

  beginSignIn: () => set({ stage: "auth", authPhase: "waiting", authError: null }),

  signInVerifying: (account) => set({ account, authPhase: "verifying", localOnly: false }),

  signInFound: (remote) => set({ authPhase: "done", remoteFound: remote }),

  signInFailed: (message) => set({ stage: "welcome", authPhase: "idle", authError: message }),

  cancelSignIn: () => set({ stage: "welcome", authPhase: "idle" }),

  resetToWelcome: (keptFor) =>
    set((s) => ({
      modal: null,
      stage: "welcome",
      ...viewPatch(null),
      account: null,
      localOnly: false,
      authPhase: "idle",
      sync: "local",
      dataOwner: keptFor || s.dataOwner,
    })),

  takeOverData: (apart) => {
    if (apart) {
      get().adoptData(emptyData(), { fresh: true });
      get().adoptUnknownData({});
    }
    set({ dataOwner: null });
  },
});
