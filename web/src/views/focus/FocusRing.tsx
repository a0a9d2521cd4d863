// The focus timer's ring: the share of the current phase still to run, the clock and the phase's
// caption. It owns the one-second tick while a phase runs, so the tool around it stays still.
import type { FocusState } from "../../data/focus";
import { formatClock, isRunning, MINUTE_MS, phaseLength, remainingMs } from "../../timers/clock";
import { useSecondTick } from "./useSecondTick";

const RADIUS = 52;
export const RING_CIRCUMFERENCE = 2 * Math.PI * RADIUS;

export function ringCaption(focus: FocusState): string {
  if (focus.phase === "break") return focus.block >= 4 ? "Descanso largo" : "Descanso";
  return "Bloque " + focus.block + " de 4";
}

/** Total and remaining time of what the ring shows: the phase when one is under way, else a new block. */
export function ringTimes(focus: FocusState, now: number): { total: number; remaining: number } {
  if (focus.phase === "idle") {
    const total = focus.len * MINUTE_MS;
    return { total, remaining: total };
  }
  return { total: phaseLength(focus), remaining: remainingMs(focus, now) };
}

export function FocusRing({ focus }: { focus: FocusState }) {
  useSecondTick(focus.phase !== "idle" && isRunning(focus));
  const { total, remaining } = ringTimes(focus, Date.now());
  const share = total > 0 ? Math.min(1, Math.max(0, remaining / total)) : 0;
  return (
    <div className={focus.phase === "break" ? "fring brk" : "fring"}>
      <svg viewBox="0 0 120 120" aria-hidden="true">
        <circle cx="60" cy="60" r={RADIUS} fill="none" stroke="var(--g-line-strong)" strokeWidth="8" />
        <circle
          className="arc"
          cx="60"
          cy="60"
          r={RADIUS}
          fill="none"
          strokeWidth="8"
          strokeLinecap="round"
          strokeDasharray={RING_CIRCUMFERENCE}
          strokeDashoffset={RING_CIRCUMFERENCE * (1 - share)}
          transform="rotate(-90 60 60)"
        />
      </svg>
      <div className="c">
        <b>{formatClock(remaining)}</b>
        <small>{ringCaption(focus)}</small>
      </div>
    </div>
  );
}
