// The ticker of the focus timer and the countdown timers. Each tick compares the stored end times
// with the clock: a phase or timer ends at the first tick at or after its end, so one that ended
// while the program was closed ends at the first tick after the next start. The page is woken
// only when something is due (an end, a mood flash running out), never while everything is idle
// or paused: an always-on panel must cost nothing when no clock runs. What ends
// shows the panel, flashes the mascot's mood, chimes when sounds are on and raises a notice whose
// button acts only on the state the notice was raised for. A tick in which nothing ends changes
// nothing in the store. The panel root owns the ticker (`startFocusTicker` returns its stop).
import { selectItem } from "../store";
import { makeTimerControl } from "./controls";
import { pageEngineEnv, raiseNotice, type EngineEnv } from "./engineEnv";
import { skipBreakOf, startIfIdle } from "./focusMachine";
import { blockEndNotice, breakEndNotice, nextDueAt, tickOutcome, timerDoneNotice } from "./tick";

/**
 * The longest the ticker sleeps while a clock runs. A page timer does not count time the machine
 * spent suspended, so a wait to an end far ahead could come that much late; waking at least this
 * often bounds the lateness after a resume.
 */
export const MAX_TICK_WAIT_MS = 30_000;
const BLOCK_END_MOOD_MS = 4000;
const NOTICE_MOOD_MS = 3000;

/** Why the ticker ran: at its start, woken for an end it was set for, or at its routine wake. */
export type TickWake = "start" | "end" | "routine";

const WAKE_TEXT: Record<TickWake, string> = {
  start: "at the ticker's start",
  end: "at the wake set for its end",
  routine: "at the routine wake",
};

export function runTick(env: EngineEnv, wake: TickWake = "start"): void {
  const { store } = env;
  const now = env.now();
  const s = store.getState();
  const sound = s.settings.notif.sound;
  const o = tickOutcome(s, now);
  const end = o.phaseEnd;

  if (end?.kind === "block") {
    s.endFocusBlock(o.focus, end.day);
    s.flashMood("festeja", BLOCK_END_MOOD_MS);
    if (sound) env.chime("fin");
    const task = end.taskId ? selectItem(store.getState(), end.taskId) : undefined;
    raiseNotice(env, blockEndNotice(task?.title ?? null, end.breakMinutes), () => {
      const st = store.getState();
      st.replaceFocus(skipBreakOf(st.focus, end.breakRef));
    });
  } else if (end?.kind === "break") {
    s.replaceFocus(o.focus);
    s.flashMood("aviso", NOTICE_MOOD_MS);
    if (sound) env.chime("aviso");
    raiseNotice(env, breakEndNotice(), () => {
      const st = store.getState();
      st.replaceFocus(startIfIdle(st.focus, env.now()));
    });
  }

  if (o.due.length > 0) {
    // A person reading the log sees why the panel came out when it did: a countdown noticed at a
    // routine wake came late (the machine slept, or the wake for its end was lost).
    console.info(`[vindle] ticker: ${o.due.length === 1 ? "a countdown" : `${o.due.length} countdowns`} ended, noticed ${WAKE_TEXT[wake]}`);
    s.finishTimers(o.due.map((t) => t.id));
    s.flashMood("aviso", NOTICE_MOOD_MS);
    if (sound) env.chime("aviso");
    const timers = makeTimerControl(env);
    for (const t of o.due) raiseNotice(env, timerDoneNotice(t), () => timers.remove(t.id));
  }

  // Read now, so a flash raised by this tick is never the one cleared.
  store.getState().clearExpiredMood(now);
}

/**
 * Runs one tick at once, then one at each moment something is due (and at least every
 * `MAX_TICK_WAIT_MS` while a clock runs), following the store's changes, until the returned
 * function is called.
 */
export function startFocusTicker(env: EngineEnv = pageEngineEnv): () => void {
  let timer: ReturnType<typeof setTimeout> | null = null;
  let armedFor: number | null = null;

  const arm = () => {
    const due = nextDueAt(env.store.getState());
    if (timer !== null && due === armedFor) return;
    if (timer !== null) clearTimeout(timer);
    timer = null;
    armedFor = due;
    if (due === null) return;
    const left = due - env.now();
    const wait = Math.min(Math.max(0, left), MAX_TICK_WAIT_MS);
    const wake: TickWake = left <= MAX_TICK_WAIT_MS ? "end" : "routine";
    timer = setTimeout(() => {
      timer = null;
      runTick(env, wake);
      arm();
    }, wait);
  };

  runTick(env);
  const unsubscribe = env.store.subscribe(arm);
  arm();
  return () => {
    unsubscribe();
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };
}
