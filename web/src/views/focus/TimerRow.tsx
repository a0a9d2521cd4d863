// One countdown in the timers tool: name and status, clock, pause or resume, remove, and a bar of
// the time left. It owns the one-second tick while its timer runs.
import type { Timer } from "../../data/focus";
import { formatClock, isRunning, MINUTE_MS, remainingMs } from "../../timers/clock";
import { timerControl } from "../../timers/controls";
import { Icon } from "../icons/Icon";
import { useSecondTick } from "./useSecondTick";

export function timerStatus(t: Timer): string {
  if (t.done) return "¡Terminó!";
  if (t.left !== null) return "En pausa";
  return "de " + Math.round(t.total / MINUTE_MS) + " min";
}

export function TimerRow({ timer }: { timer: Timer }) {
  useSecondTick(!timer.done && isRunning(timer));
  const remaining = remainingMs(timer, Date.now());
  const share = timer.total > 0 ? Math.min(1, remaining / timer.total) : 0;
  const paused = timer.left !== null;
  return (
    <div className={timer.done ? "tm done" : "tm"}>
      <div className="tm-txt">
        <b>{timer.name}</b>
        <small>{timerStatus(timer)}</small>
      </div>
      <span className="tm-v">{formatClock(remaining)}</span>
      {!timer.done && (
        <button type="button" className="icon-btn" aria-label={paused ? "Seguir" : "Pausar"} onClick={() => timerControl.toggle(timer.id)}>
          <Icon name={paused ? "play" : "pause"} size={15} />
        </button>
      )}
      <button type="button" className="icon-btn" aria-label="Quitar" onClick={() => timerControl.remove(timer.id)}>
        <Icon name="x" size={15} />
      </button>
      <div className="tm-bar">
        <i style={{ width: `${share * 100}%` }} />
      </div>
    </div>
  );
}
