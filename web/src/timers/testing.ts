// A store of its own on the test's fake clock, with the engine's controls, a recorded chime and a
// recorded link opener, for the engine's tests.
import { afterEach, beforeEach, vi } from "vitest";
import type { FocusState, Timer } from "../data/focus";
import { makeStore } from "../store/testing";
import type { AlertEnv } from "./alertCheck";
import { makeFocusControl, makeTimerControl } from "./controls";

export const M = 60_000;

/** Thursday 5 March 2026, 10:00 local time, and its day key. */
export const NOW = new Date(2026, 2, 5, 10, 0).getTime();
export const TODAY = "2026-03-05";

/** Fake timers for every test of the calling file, the clock standing at `NOW` when each starts. */
export function useFixedClock(): void {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(NOW);
  });
  afterEach(() => vi.useRealTimers());
}

export function makeEngine() {
  const t = makeStore({ now: () => Date.now() });
  const chime = vi.fn();
  const openExternal = vi.fn(() => Promise.resolve());
  const env: AlertEnv = { store: t.store, now: () => Date.now(), chime, openExternal, trace: () => undefined };
  return {
    ...t,
    env,
    chime,
    openExternal,
    focus: makeFocusControl(env),
    timers: makeTimerControl(env),
    /** Turns the chimes off or on. */
    sound(on: boolean) {
      t.s().setSettings({ notif: { ...t.s().settings.notif, sound: on } });
    },
    /** The labels and titles of the raised toasts, oldest first. */
    toastTitles: () => t.s().toasts.map((x) => x.title),
    /** The button of the newest toast with this title, to press now or later. */
    button(title: string): () => void {
      const toast = t.s().toasts.filter((x) => x.title === title).pop();
      const action = toast?.actions?.[0];
      if (!toast || !action) throw new Error("no toast with a button: " + title);
      return () => {
        t.s().dismissToast(toast.id);
        action.run();
      };
    },
  };
}

export function focusState(over: Partial<FocusState> = {}): FocusState {
  return { phase: "idle", endAt: 0, left: null, len: 25, brk: 5, longBrk: 15, block: 1, taskId: null, ...over };
}

export function timer(over: Partial<Timer> & { id: string }): Timer {
  return { name: "Fideos", total: 8 * M, endAt: Date.now() + 8 * M, left: null, done: false, ...over };
}
