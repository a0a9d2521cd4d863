// An item's subtasks in its sheet: one row per subtask in the order added (addressed by position;
// subtasks have no ids), each with its check and remove buttons, and a field that adds one more.
import { useState } from "react";
import type { FormEvent } from "react";
import type { Subtask } from "../../data/records";
import { Icon } from "../icons/Icon";

export interface SubtasksProps {
  subs: readonly Subtask[];
  onChange: (subs: Subtask[]) => void;
}

export function Subtasks({ subs, onChange }: SubtasksProps) {
  const [text, setText] = useState("");
  const done = subs.filter((s) => s.done).length;

  const add = (e: FormEvent) => {
    e.preventDefault();
    const t = text.trim();
    if (t === "") return;
    onChange([...subs, { t, done: false }]);
    setText("");
  };

  return (
    <section className="sec">
      <div className="sec-h">
        <Icon name="squareCheck" size={14} />
        Subtareas
        <span className="count">
          {done}/{subs.length}
        </span>
      </div>
      <div className="subs">
        {subs.map((s, i) => (
          <div key={i} className={s.done ? "row is-done" : "row"}>
            <button
              type="button"
              className={s.done ? "chk on" : "chk"}
              aria-pressed={s.done}
              aria-label={"Subtarea: " + s.t}
              onClick={() => onChange(subs.map((x, j) => (j === i ? { ...x, done: !x.done } : x)))}
            >
              <Icon name="check" size={13} />
            </button>
            <span className="row-title">{s.t}</span>
            <button
              type="button"
              className="icon-btn"
              aria-label={"Quitar " + s.t}
              onClick={() => onChange(subs.filter((_, j) => j !== i))}
            >
              <Icon name="x" size={14} />
            </button>
          </div>
        ))}
      </div>
      <form className="add-row" onSubmit={add}>
        <Icon name="plus" size={16} />
        <input
          type="text"
          placeholder="Agregar subtarea"
          aria-label="Agregar subtarea"
          value={text}
          onChange={(e) => setText(e.target.value)}
        />
      </form>
    </section>
  );
}
