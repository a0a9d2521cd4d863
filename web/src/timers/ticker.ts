// The one-second ticker of the focus timer and the countdown timers. Each tick compares the stored
// end times with the clock: a phase or timer ends at the first tick at or after its end, so one
// that ended while the program was closed ends at the first tick after the next start. What ends
// shows the panel, flashes the mascot's mood, chimes when sounds are on and raises a notice whose
// button acts only on the state the notice was raised for. A tick in which nothing ends changes
// nothing in the store. The panel root owns the ticker (`startFocusTicker` returns its stop).
import { selectItem } from "../store";
import { makeTimerControl } from "./controls";
import { pageEngineEnv, raiseNotice, type EngineEnv } from "./engineEnv";
import { skipBreakOf, startIfIdle } from "./focusMachine";
import { blockEndNotice, breakEndNotice, tickOutcome, timerDoneNotice } from "./tick";

export const TICK_MS = 1000;
const BLOCK_END_MOOD_MS = 4000;
const NOTICE_MOOD_MS = 3000;

export function runTick(env: EngineEnv): void {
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
    s.finishTimers(o.due.map((t) => t.id));
    s.flashMood("aviso", NOTICE_MOOD_MS);
    if (sound) env.chime("aviso");
    const timers = makeTimerControl(env);
    for (const t of o.due) raiseNotice(env, timerDoneNotice(t), () => timers.remove(t.id));
  }

  // Read now, so a flash raised by this tick is never the one cleared.
  store.getState().clearExpiredMood(now);
}

/** Runs one tick at once and then one a second until the returned function is called. */
export function startFocusTicker(env: EngineEnv = pageEngineEnv): () => void {
  runTick(env);
  const id = setInterval(() => runTick(env), TICK_MS);
  return () => clearInterval(id);
}
