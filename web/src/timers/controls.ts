// The controls of the focus timer and the countdown timers, as the views and the notices call them.
// Each reads the store's current state, computes the next one with the pure functions beside it
// and hands it to the store in one change; a control that would change nothing makes no change.
// Nothing here touches the data document, so nothing stamps `dirtyAt`.
import type { FocusState } from "../data/focus";
import { makeId } from "../data/ids";
import { useStore, type ReadonlyStore } from "../store";
import { setFocusLen, setFocusTask, skipBreak, stopFocus, toggleFocus } from "./focusMachine";
import { addTimer, removeTimer, toggleTimer } from "./timerList";

export interface FocusControl {
  /** The block length for the next block; a running or paused phase keeps its end. */
  setLen(minutes: number): void;
  setTask(itemId: string | null): void;
  /** Starts a block when idle, else pauses or resumes the current phase. */
  toggle(): void;
  /** Idle at block 1, keeping the lengths and the task. */
  stop(): void;
  /** Ends the current break; the next block waits for the user. */
  skipBreak(): void;
}

export interface TimerControl {
  /** A running timer at the front of the list, named by its minutes when `name` is blank. */
  add(minutes: number, name?: string | null): void;
  /** Pauses or resumes the timer; a done one stays done. */
  toggle(id: string): void;
  /** Drops the timer, done or not. */
  remove(id: string): void;
}

export interface ControlEnv {
  store: ReadonlyStore;
  now(): number;
}

const pageEnv: ControlEnv = { store: useStore, now: () => Date.now() };

export function makeFocusControl({ store, now }: ControlEnv = pageEnv): FocusControl {
  const apply = (next: (f: FocusState) => FocusState) => {
    const s = store.getState();
    s.replaceFocus(next(s.focus));
  };
  return {
    setLen: (minutes) => apply((f) => setFocusLen(f, minutes)),
    setTask: (itemId) => apply((f) => setFocusTask(f, itemId)),
    toggle: () => apply((f) => toggleFocus(f, now())),
    stop: () => apply(stopFocus),
    skipBreak: () => apply(skipBreak),
  };
}

export function makeTimerControl({ store, now }: ControlEnv = pageEnv): TimerControl {
  return {
    add: (minutes, name) => store.getState().updateTimers((ts) => addTimer(ts, { id: makeId("tm"), minutes, name, now: now() })),
    toggle: (id) => store.getState().updateTimers((ts) => toggleTimer(ts, id, now())),
    remove: (id) => store.getState().updateTimers((ts) => removeTimer(ts, id)),
  };
}

/** The page's focus timer. */
export const focusControl: FocusControl = makeFocusControl();

/** The page's countdown timers. */
export const timerControl: TimerControl = makeTimerControl();
