// The focus timer's tool: the mascot and today's count, the block lengths, the ring, the task,
// the break lengths and the buttons that start, pause, resume, skip the break or stop. It renders
// when the focus state changes; the ring keeps its own clock.
import { dayKey } from "../../data/dates";
import type { FocusState } from "../../data/focus";
import { useMood, useStore } from "../../store";
import { isRunning } from "../../timers/clock";
import { focusControl } from "../../timers/controls";
import { Icon } from "../icons/Icon";
import { Mascot } from "../mascot/Mascot";
import { FocusRing } from "./FocusRing";
import { TaskPicker } from "./TaskPicker";

export const BLOCK_PRESETS: readonly number[] = [15, 25, 50];

export function blocksLine(count: number): string {
  return count > 0 ? count + " " + (count === 1 ? "bloque" : "bloques") + " hoy" : "Bloques con descanso";
}

export function mainButtonLabel(focus: FocusState): string {
  if (focus.phase === "idle") return "Empezar";
  return isRunning(focus) ? "Pausar" : "Seguir";
}

function SecondButton({ focus }: { focus: FocusState }) {
  if (focus.phase === "break") {
    return (
      <button type="button" className="btn" onClick={() => focusControl.skipBreak()}>
        Saltear descanso
      </button>
    );
  }
  if (focus.phase === "focus") {
    return (
      <button type="button" className="btn" onClick={() => focusControl.stop()}>
        Terminar
      </button>
    );
  }
  return null;
}

export function PomodoroTool() {
  const focus = useStore((s) => s.focus);
  const blocks = useStore((s) => s.focusLog[dayKey()] ?? 0);
  const mood = useMood();
  const active = focus.phase !== "idle";
  return (
    <section className="tool">
      <div className="tool-h">
        <Mascot mood={mood} size={36} />
        <div>
          <b>Enfoque</b>
          <small>{blocksLine(blocks)}</small>
        </div>
      </div>
      <div className="presets" role="radiogroup" aria-label="Duración del bloque">
        {BLOCK_PRESETS.map((m) => (
          <button key={m} type="button" role="radio" aria-checked={focus.len === m} disabled={active} onClick={() => focusControl.setLen(m)}>
            {m} min
          </button>
        ))}
      </div>
      <FocusRing focus={focus} />
      <TaskPicker taskId={focus.taskId} />
      <div className="fld static">
        <span>Descanso</span>
        <b>
          {focus.brk} min · largo de {focus.longBrk} cada 4
        </b>
      </div>
      <div className="tool-actions">
        <button type="button" className="btn primary" onClick={() => focusControl.toggle()}>
          <Icon name={active && isRunning(focus) ? "pause" : "play"} size={15} />
          {mainButtonLabel(focus)}
        </button>
        <SecondButton focus={focus} />
      </div>
    </section>
  );
}
