// Building the store from its slices. Only this directory uses these full store objects (with
// `setState`); everything else gets the read-only view that index.ts exports.
import { create } from "zustand";
import { createStore } from "zustand/vanilla";
import type { StoreApi } from "zustand/vanilla";
import { osKind } from "../bridge/host";
import { dataSlice } from "./dataSlice";
import { focusSlice } from "./focusSlice";
import { navSlice } from "./navSlice";
import { onboardingSlice } from "./onboardingSlice";
import { overlaySlice } from "./overlaySlice";
import { sessionSlice } from "./sessionSlice";
import { settingsSlice } from "./settingsSlice";
import type { GetState, SetState } from "./slice";
import { toastSlice } from "./toastSlice";
import type { AppStore, StoreEnv } from "./types";

const defaultEnv: StoreEnv = { now: () => Date.now(), device: osKind };

// zustand merges a change with Object.assign, which turns a state of this many keys into a slow
// dictionary object on every change; a spread keeps the state's shape, and every selector's reads
// fast. The change is handed over whole (replace), so zustand does no merging of its own.
function shapeKeepingSet(set: (next: AppStore, replace: true) => void, get: GetState): SetState {
  return (partial) => {
    const s = get();
    const patch = typeof partial === "function" ? partial(s) : partial;
    set({ ...s, ...patch }, true);
  };
}

function initializer(env: StoreEnv) {
  return (rawSet: (next: AppStore, replace: true) => void, get: GetState): AppStore => {
    const set = shapeKeepingSet(rawSet, get);
    return {
      ...dataSlice(set, get, env),
      ...settingsSlice(set, get, env),
      ...navSlice(set, get, env),
      ...overlaySlice(set, get, env),
      ...sessionSlice(set, get, env),
      ...focusSlice(set, get, env),
      ...toastSlice(set, get, env),
      ...onboardingSlice(set, get, env),
    };
  };
}

export function createFullStore(env: Partial<StoreEnv> = {}): StoreApi<AppStore> {
  return createStore<AppStore>()(initializer({ ...defaultEnv, ...env }));
}

/** The page's own store. */
export const pageStore = create<AppStore>()(initializer(defaultEnv));
