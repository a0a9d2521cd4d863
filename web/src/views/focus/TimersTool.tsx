// The countdown timers' tool: quick buttons, a text entry ("Fideos 8 min") and the list. Each row
// keeps its own clock; the tool renders when the list changes.
import { useState } from "react";
import type { FormEvent } from "react";
import { useStore } from "../../store";
import { timerControl } from "../../timers/controls";
import { parseTimerText } from "../../timers/parseTimerText";
import { Icon } from "../icons/Icon";
import { TimerRow } from "./TimerRow";

export const QUICK_MINUTES: readonly number[] = [1, 5, 10, 25];

function TimerEntry() {
  const [text, setText] = useState("");
  const submit = (e: FormEvent) => {
    e.preventDefault();
    const entry = parseTimerText(text);
    if (!entry) {
      useStore.getState().toast({ title: "Poné un nombre y los minutos", body: "Por ejemplo: «Fideos 8 min»." });
      return;
    }
    timerControl.add(entry.minutes, entry.name);
    setText("");
  };
  return (
    <form className="add-row" onSubmit={submit}>
      <Icon name="plus" size={16} />
      <input value={text} onChange={(e) => setText(e.target.value)} placeholder="Nuevo: «Fideos 8 min»" aria-label="Nuevo temporizador" />
    </form>
  );
}

export function TimersTool() {
  const timers = useStore((s) => s.timers);
  return (
    <section className="tool">
      <div className="tool-h">
        <Icon name="clock" size={22} />
        <div>
          <b>Temporizadores</b>
          <small>Varios a la vez, con nombre</small>
        </div>
      </div>
      <div className="quick-add">
        {QUICK_MINUTES.map((m) => (
          <button key={m} type="button" className="btn sm" onClick={() => timerControl.add(m)}>
            +{m} min
          </button>
        ))}
      </div>
      <TimerEntry />
      <div className="timers">
        {timers.length === 0 ? (
          <p className="hint">Sin temporizadores. Cuando terminan, suenan y avisan aunque estés en otra app.</p>
        ) : (
          timers.map((t) => <TimerRow key={t.id} timer={t} />)
        )}
      </div>
    </section>
  );
}
