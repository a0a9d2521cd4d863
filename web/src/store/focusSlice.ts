// The focus timer, the countdown timers, the count of finished focus blocks per day and the
// mascot's passing mood. The engine that runs the clocks calls these; none of them touches the
// data document.
import type { FocusState, Timer } from "../data/focus";
import { defaultFocus } from "../data/focus";
import type { Slice } from "./slice";
import type { Mood, MoodFlash } from "./types";

export const DEFAULT_MOOD_MS = 2600;

export interface FocusSlice {
  focus: FocusState;
  /** Newest first. */
  timers: Timer[];
  /** Day key -> focus blocks completed that day. */
  focusLog: Record<string, number>;
  moodFlash: MoodFlash | null;

  /** Lays the fields over the current focus state. */
  patchFocus(patch: Partial<FocusState>): void;
  /** The next focus state; the current one itself changes nothing. */
  replaceFocus(focus: FocusState): void;
  /** A block ended: the next focus state, one more block on `day`, and the panel shown. */
  endFocusBlock(next: FocusState, day: string): void;
  /** The timers after `change` (which maps or filters the current array); the same array changes nothing. */
  updateTimers(change: (timers: Timer[]) => Timer[]): void;
  /** These timers ran out: done, nothing left, and the panel shown. */
  finishTimers(ids: readonly string[]): void;
  flashMood(mood: Mood, ms?: number): void;
  /** Clears a mood flash whose time is over. */
  clearExpiredMood(now: number): void;
}

export const focusSlice: Slice<FocusSlice> = (set, get, env) => ({
  focus: defaultFocus(),
  timers: [],
  focusLog: {},
  moodFlash: null,

  patchFocus: (patch) => set((s) => ({ focus: { ...s.focus, ...patch } })),

  replaceFocus: (focus) => {
    if (focus !== get().focus) set({ focus });
  },

  endFocusBlock: (next, day) =>
    set((s) => ({ focus: next, focusLog: { ...s.focusLog, [day]: (s.focusLog[day] ?? 0) + 1 }, hidden: false })),

  updateTimers: (change) => {
    const { timers } = get();
    const next = change(timers);
    if (next !== timers) set({ timers: next });
  },

  finishTimers: (ids) =>
    set((s) => ({
      timers: s.timers.map((t) => (ids.includes(t.id) ? { ...t, done: true, left: 0 } : t)),
      hidden: false,
    })),

  flashMood: (mood, ms = DEFAULT_MOOD_MS) => set({ moodFlash: { mood, until: env.now() + ms } }),

  clearExpiredMood: (now) => {
    const f = get().moodFlash;
    if (f && f.until < now) set({ moodFlash: null });
  },
});
