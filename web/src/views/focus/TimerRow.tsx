// One countdown in the timers tool: name and status, clock, pause or resume, remove, and a bar of
// the time left. It draws the one-second tick while its timer runs.
import type { Timer } from "../../data/focus";
import { formatClock, isRunning, MINUTE_MS, remainingMs } from "../../timers/clock";
import { timerControl } from "../../timers/controls";
import { Icon } from "../icons/Icon";
import { clockBoxStyle, drawClock, layOutNow, useSecondDraw } from "./useSecondTick";

export function timerStatus(t: Timer): string {
  if (t.done) return "¡Terminó!";
  if (t.left !== null) return "En pausa";
  return "de " + Math.round(t.total / MINUTE_MS) + " min";
}

/** What a countdown's row shows at `now`: its clock and the width of its bar. */
function rowFigures(timer: Timer, now: number): { clock: string; width: string } {
  const remaining = remainingMs(timer, now);
  const share = timer.total > 0 ? Math.min(1, remaining / timer.total) : 0;
  return { clock: formatClock(remaining), width: `${share * 100}%` };
}

function drawRow(row: HTMLDivElement, timer: Timer, now: number): void {
  const { clock, width } = rowFigures(timer, now);
  drawClock(row.querySelector<HTMLElement>(".tm-v > .clock-box"), clock);
  const bar = row.querySelector<HTMLElement>(".tm-bar i");
  if (bar && bar.style.width !== width) {
    bar.style.width = width;
    layOutNow(bar);
  }
}

export function TimerRow({ timer }: { timer: Timer }) {
  const row = useSecondDraw<HTMLDivElement>(!timer.done && isRunning(timer), (el, now) => drawRow(el, timer, now));
  const { clock, width } = rowFigures(timer, Date.now());
  const paused = timer.left !== null;
  return (
    <div ref={row} className={timer.done ? "tm done" : "tm"}>
      <div className="tm-txt">
        <b>{timer.name}</b>
        <small>{timerStatus(timer)}</small>
      </div>
      <span className="tm-v">
        <span className="clock-box" style={clockBoxStyle(clock)}>{clock}</span>
      </span>
      {!timer.done && (
        <button type="button" className="icon-btn" aria-label={paused ? "Seguir" : "Pausar"} onClick={() => timerControl.toggle(timer.id)}>
          <Icon name={paused ? "play" : "pause"} size={15} />
        </button>
      )}
      <button type="button" className="icon-btn" aria-label="Quitar" onClick={() => timerControl.remove(timer.id)}>
        <Icon name="x" size={15} />
      </button>
      <div className="tm-bar">
        <span>
          <i style={{ width }} />
        </span>
      </div>
    </div>
  );
}
