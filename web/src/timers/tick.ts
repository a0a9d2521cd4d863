// What one tick of the focus ticker finds at `now`: whether the focus phase ended, which
// countdowns ran out, and the states that follow. The store applies the outcome and raises its
// effects (panel, mood, chime, notices) in the order the fields below give; the notice texts are
// built here too, so the store only wires buttons to actions.
import { dayKey } from "../data/dates";
import type { FocusState, Timer } from "../data/focus";
import { isRunning } from "./clock";
import { breakRefOf, endPhase, type BreakRef } from "./focusMachine";

export type PhaseEnd =
  /** A focus block ended: count it under `day`, show the panel, celebrate, offer to skip. */
  | { kind: "block"; day: string; long: boolean; breakMinutes: number; taskId: string | null; breakRef: BreakRef }
  /** A break ended: the next block waits for the user. */
  | { kind: "break" };

export interface TickOutcome {
  /** The phase that ended at this tick, or null. */
  phaseEnd: PhaseEnd | null;
  /** The focus state after the tick; the argument itself when no phase ended. */
  focus: FocusState;
  /** Timers that ran out at this tick, in list order (newest first), as they are now. */
  due: Timer[];
  /** The list after the tick; the argument itself when none ran out. */
  timers: Timer[];
}

function hasEnded(clock: FocusState | Timer, now: number): boolean {
  return isRunning(clock) && now >= clock.endAt;
}

/**
 * A running phase or timer ends at the first tick at or after its end; a paused one never does.
 * A break that follows a block is timed from this tick, not from the block's end, so an end that
 * passed while the program was closed still gives a whole break.
 */
export function tickOutcome(state: { focus: FocusState; timers: Timer[] }, now: number): TickOutcome {
  const f = state.focus;
  let phaseEnd: PhaseEnd | null = null;
  let focus = f;
  if (f.phase !== "idle" && hasEnded(f, now)) {
    focus = endPhase(f, now);
    if (f.phase === "focus") {
      const long = f.block >= 4;
      phaseEnd = {
        kind: "block",
        day: dayKey(new Date(now)),
        long,
        breakMinutes: long ? f.longBrk : f.brk,
        taskId: f.taskId,
        breakRef: breakRefOf(focus),
      };
    } else {
      phaseEnd = { kind: "break" };
    }
  }
  const ending = new Set(state.timers.filter((t) => !t.done && hasEnded(t, now)).map((t) => t.id));
  if (ending.size === 0) return { phaseEnd, focus, due: [], timers: state.timers };
  const timers = state.timers.map((t) => (ending.has(t.id) ? { ...t, done: true, left: 0 } : t));
  return { phaseEnd, focus, due: timers.filter((t) => ending.has(t.id)), timers };
}

/** The day's count of finished blocks with one more for `day`. */
export function countBlock(log: Record<string, number>, day: string): Record<string, number> {
  return { ...log, [day]: (log[day] ?? 0) + 1 };
}

/** A notice's texts and the label of its one button. */
export interface Notice {
  title: string;
  body: string;
  action: string;
}

export function blockEndNotice(taskTitle: string | null, breakMinutes: number): Notice {
  return {
    title: "¡Terminó el bloque de enfoque!",
    body: (taskTitle ? taskTitle + " · " : "") + "Ahora " + breakMinutes + " min de descanso.",
    action: "Saltear descanso",
  };
}

export function breakEndNotice(): Notice {
  return { title: "Se terminó el descanso", body: "Cuando quieras, empezá el próximo bloque.", action: "Empezar" };
}

export function timerDoneNotice(timer: Timer): Notice {
  return { title: "¡" + timer.name + "!", body: "Terminó el temporizador.", action: "Listo" };
}

/**
 * The next moment at which a tick has something to do: the end of a running phase or countdown,
 * or the first moment after the mood flash is over. Null when nothing is due at all (idle, or
 * everything paused or done, and no flash).
 */
export function nextDueAt(state: { focus: FocusState; timers: Timer[]; moodFlash: { until: number } | null }): number | null {
  let next = Infinity;
  if (state.focus.phase !== "idle" && isRunning(state.focus)) next = state.focus.endAt;
  for (const t of state.timers) if (!t.done && isRunning(t)) next = Math.min(next, t.endAt);
  if (state.moodFlash) next = Math.min(next, state.moodFlash.until + 1);
  return next === Infinity ? null : next;
}
