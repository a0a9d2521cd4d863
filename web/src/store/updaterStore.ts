// The update flow's own store, beside the application store: the running version, the phase of
// checking and installing, the version on offer, the download's share and the last failure. It
// lives only while the page does (nothing of it is saved). The update flow (web/src/update) is
// its only writer, through the transitions below; the settings view reads it.
import { create } from "zustand";
import { createStore } from "zustand/vanilla";
import type { StoreApi } from "zustand/vanilla";
import { isNativeShell } from "../bridge/host";
import { hostConfig } from "../bridge/hostConfig";

export type UpdaterPhase = "idle" | "checking" | "latest" | "available" | "downloading" | "installing" | "error";

export interface UpdaterState {
  /** Updates can be offered here: inside the program, with an update server configured. */
  enabled: boolean;
  /** The running program's version; "" until the program has answered. */
  current: string;
  phase: UpdaterPhase;
  /** The version on offer; absent when there is none. */
  next?: string;
  /** The download's share, 0…1; absent until an update has been found. */
  progress?: number;
  /** The last failure's text (at most 160 characters); absent when cleared. */
  error?: string;
}

/** A change the installation path makes and reports to the popup (`setUpdaterState`). */
export interface UpdaterPatch {
  phase?: UpdaterPhase;
  progress?: number;
  error?: string;
}

export interface UpdaterStore extends UpdaterState {
  setCurrent(version: string): void;
  /** The program answered that it has no update server: no box, no checks. */
  disable(): void;
  checkStarted(): void;
  checkFoundNone(): void;
  checkFound(version: string): void;
  checkFailed(error: string): void;
  /** The user put off a known update after a failure: it is on offer again, with its version. */
  offerKept(version: string): void;
  /** Lays the fields over the state (the installation's steps and failures). */
  patch(patch: UpdaterPatch): void;
}

type Set = StoreApi<UpdaterStore>["setState"];

// zustand merges with Object.assign, which cannot remove a key: clearing rebuilds the state.
function without(s: UpdaterStore, ...keys: ("next" | "progress" | "error")[]): UpdaterStore {
  const next = { ...s };
  for (const k of keys) delete next[k];
  return next;
}

function initializer(enabled: boolean) {
  return (set: Set): UpdaterStore => ({
    enabled,
    current: "",
    phase: "idle",
    setCurrent: (current) => set({ current }),
    disable: () => set((s) => ({ ...without(s, "next", "progress", "error"), enabled: false, phase: "idle" }), true),
    checkStarted: () => set((s) => ({ ...without(s, "error"), phase: "checking" }), true),
    checkFoundNone: () => set((s) => ({ ...without(s, "next"), phase: "latest" }), true),
    checkFound: (version) => set({ phase: "available", next: version, progress: 0 }),
    checkFailed: (error) => set((s) => ({ ...without(s, "next"), phase: "error", error }), true),
    offerKept: (version) => set({ phase: "available", next: version }),
    patch: (p) => set(p),
  });
}

/** An updater store of its own (tests). */
export function createUpdaterStore(enabled: boolean): StoreApi<UpdaterStore> {
  return createStore<UpdaterStore>()(initializer(enabled));
}

/** The page's updater store: enabled only inside the program with an update server configured. */
export const useUpdater = create<UpdaterStore>()(initializer(isNativeShell && hostConfig.updaterConfigured));
