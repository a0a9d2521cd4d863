// The one application store: the slices combined, the hook components use, and a factory for
// stores of their own (tests, simulations of several machines). Outside this directory the store
// is read-only: fields change through its named actions, never through `setState`.
import { createFullStore, pageStore } from "./create";
import { moodOf } from "./mood";
import type { AppStore, Mood, StoreEnv } from "./types";

export * from "./types";
export * from "./selectors";
export type { DataIndex, DayFigures } from "./dataIndex";
export type { DataSlice, NewList } from "./dataSlice";
export type { ListFilter, NavSlice, TaskFilter } from "./navSlice";
export { parseView, route, viewKey } from "./route";
export type { Route, RouteKind } from "./route";
export { defaultSettings, defaultShortcuts } from "../data/settings";
export type { NotifSettings, Settings, Shortcuts } from "../data/settings";
export { moodOf } from "./mood";
export { DEFAULT_MOOD_MS } from "./focusSlice";
export { TOAST_MS, TOAST_WITH_ACTIONS_MS } from "./toastSlice";

/** The store as the rest of the web tier sees it: read, subscribe, call actions. */
export interface ReadonlyStore {
  getState(): AppStore;
  subscribe(listener: (state: AppStore, prev: AppStore) => void): () => void;
}

/** The page's store as a hook: `useStore(selector)` in components, `useStore.getState()` elsewhere. */
export interface StoreHook extends ReadonlyStore {
  <U>(selector: (s: AppStore) => U): U;
}

/** A store of its own with the given surroundings (the clock and this machine's kind). */
export function createAppStore(env: Partial<StoreEnv> = {}): ReadonlyStore {
  return createFullStore(env);
}

/** The page's store. */
export const useStore: StoreHook = pageStore;

/** The mascot's mood; re-evaluated when the store changes and when the component renders. */
export function useMood(): Mood {
  return useStore((s) => moodOf(s, Date.now()));
}
