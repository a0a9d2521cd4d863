// The one application store: the slices combined, the hook components use, and a factory for
// stores of their own (tests, simulations of several machines).
import { create } from "zustand";
import { createStore } from "zustand/vanilla";
import type { StoreApi } from "zustand/vanilla";
import { osKind } from "../bridge/host";
import { dataSlice } from "./dataSlice";
import { moodOf } from "./mood";
import type { SetState } from "./slice";
import { toastSlice } from "./toastSlice";
import type { AppStore, Mood, StoreEnv } from "./types";
import { defaultFields, uiSlice } from "./uiSlice";

export * from "./types";
export { activeFolders, activeItems, activeLists, activeNotes } from "./selectors";
export { defaultSettings, defaultShortcuts } from "./settings";
export type { NotifSettings, Settings, Shortcuts } from "./settings";
export { moodOf } from "./mood";
export { defaultFields } from "./uiSlice";
export { TOAST_MS, TOAST_WITH_ACTIONS_MS } from "./toastSlice";

const defaultEnv: StoreEnv = { now: () => Date.now(), device: osKind };

function initializer(env: StoreEnv) {
  return (set: SetState, get: () => AppStore): AppStore => ({
    ...defaultFields(),
    ...uiSlice(set, get, env),
    ...toastSlice(set, get, env),
    ...dataSlice(set, get, env),
  });
}

/** A store of its own with the given surroundings (the clock and this machine's kind). */
export function createAppStore(env: Partial<StoreEnv> = {}): StoreApi<AppStore> {
  return createStore<AppStore>()(initializer({ ...defaultEnv, ...env }));
}

/** The page's store: `useStore(selector)` in components, `useStore.getState()` elsewhere. */
export const useStore = create<AppStore>()(initializer(defaultEnv));

/** The mascot's mood; re-evaluated when the store changes and when the component renders. */
export function useMood(): Mood {
  return useStore((s) => moodOf(s, Date.now()));
}
