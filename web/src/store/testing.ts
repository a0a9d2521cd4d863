// Builders for store tests: a store of its own on a settable clock, and deep freezing to prove
// that actions replace records instead of editing them.
import { createAppStore } from "./index";
import type { StoreEnv } from "./types";

export function deepFreeze<T>(v: T): T {
  if (v && typeof v === "object" && !Object.isFrozen(v)) {
    Object.freeze(v);
    for (const k of Object.keys(v)) deepFreeze((v as Record<string, unknown>)[k]);
  }
  return v;
}

export function makeStore(env: Partial<StoreEnv> = {}) {
  const clock = { t: Date.now() };
  const store = createAppStore({ now: () => clock.t, device: "win", ...env });
  const freeze = () => deepFreeze(store.getState().data);
  return { store, clock, freeze, s: () => store.getState() };
}
