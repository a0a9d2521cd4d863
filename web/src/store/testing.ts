// Builders for tests: a store of its own on a settable clock, seeding and resetting the page's
// store, and freezing records to prove that actions replace records instead of editing them.
import type { AppData } from "../data/records";
import { createFullStore, pageStore } from "./create";
import type { AppStore, StoreEnv } from "./types";

type Seed = Partial<Omit<AppStore, "data">> & { data?: AppData };

export function deepFreeze<T>(v: T): T {
  if (v && typeof v === "object" && !Object.isFrozen(v)) {
    Object.freeze(v);
    for (const k of Object.keys(v)) deepFreeze((v as Record<string, unknown>)[k]);
  }
  return v;
}

/** Freezes every record of the document (its maps belong to the store and change in place). */
export function freezeRecords(data: AppData): void {
  for (const m of [data.folders, data.lists, data.items, data.notes]) for (const r of Object.values(m)) deepFreeze(r);
}

// A document goes in through `adoptData`, so the index follows it.
function seedInto(store: { getState(): AppStore; setState(p: Partial<AppStore>): void }, seed: Seed): void {
  const { data, ...rest } = seed;
  if (data) store.getState().adoptData(data);
  store.setState(rest);
}

export function makeStore(env: Partial<StoreEnv> = {}) {
  const clock = { t: Date.now() };
  const store = createFullStore({ now: () => clock.t, device: "win", ...env });
  const freeze = () => freezeRecords(store.getState().data);
  return { store, clock, freeze, s: () => store.getState(), seed: (seed: Seed) => seedInto(store, seed) };
}

const initial = pageStore.getState();

/** Sets fields of the page's store as a test's starting point. */
export function seedPageStore(seed: Seed): void {
  seedInto(pageStore, seed);
}

/** Puts the page's store back to how it started. */
export function resetPageStore(): void {
  pageStore.setState(initial, true);
  pageStore.getState().adoptData({ folders: {}, lists: {}, items: {}, notes: {} });
}
