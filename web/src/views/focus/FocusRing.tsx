// The focus timer's ring: the share of the current phase still to run, the clock and the phase's
// caption. It draws the one-second tick while a phase runs, so the tool around it stays still.
import type { FocusState } from "../../data/focus";
import { formatClock, isRunning, MINUTE_MS, phaseLength, remainingMs } from "../../timers/clock";
import { drawAttribute, drawText, useSecondDraw } from "./useSecondTick";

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

/**
 * What the ring shows at `now`: the arc's dash offset and the clock. The offset moves by whole units
 * of the ring's 120-unit box (1.5 px at its 176 px): in a 25-minute block the arc grows by about
 * 0.3 px a second, so most seconds leave it as it was and repaint only the clock.
 */
function ringFigures(focus: FocusState, now: number): { offset: number; clock: string } {
  const { total, remaining } = ringTimes(focus, now);
  const share = total > 0 ? Math.min(1, Math.max(0, remaining / total)) : 0;
  return { offset: Math.round(RING_CIRCUMFERENCE * (1 - share)), clock: formatClock(remaining) };
}

function drawRing(ring: HTMLDivElement, focus: FocusState, now: number): void {
  const { offset, clock } = ringFigures(focus, now);
  drawAttribute(ring.querySelector(".arc"), "stroke-dashoffset", String(offset));
  drawText(ring.querySelector(".c > b"), clock);
}

export function FocusRing({ focus }: { focus: FocusState }) {
  const ring = useSecondDraw<HTMLDivElement>(focus.phase !== "idle" && isRunning(focus), (el, now) => drawRing(el, focus, now));
  const { offset, clock } = ringFigures(focus, Date.now());
  return (
    <div ref={ring} className={focus.phase === "break" ? "fring brk" : "fring"}>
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
          strokeDashoffset={offset}
          transform="rotate(-90 60 60)"
        />
      </svg>
      <div className="c">
        <b>{clock}</b>
        <small>{ringCaption(focus)}</small>
      </div>
    </div>
  );
}
