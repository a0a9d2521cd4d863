// The Today view's quick add: a line of text added to a chosen list, due today. A blank submit
// shakes the field instead (the nudge lasts 600 ms; its timer ends with the view).
import { useEffect, useMemo, useRef, useState } from "react";
import type { FormEvent } from "react";
import type { ListType } from "../../data/constants";
import { dayKey } from "../../data/dates";
import { selectActiveLists, useStore } from "../../store";
import { Icon } from "../icons/Icon";

const TARGET_TYPES = new Set<ListType>(["tareas", "trabajos", "personalizada", "cobros"]);
export const NUDGE_MS = 600;

export function QuickAdd() {
  const lists = useStore(selectActiveLists);
  const targets = useMemo(() => lists.filter((l) => TARGET_TYPES.has(l.type)), [lists]);
  const [text, setText] = useState("");
  const [chosen, setChosen] = useState<string | null>(null);
  const [nudge, setNudge] = useState(false);
  const input = useRef<HTMLInputElement>(null);
  const nudgeTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(() => () => {
    if (nudgeTimer.current !== null) clearTimeout(nudgeTimer.current);
  }, []);

  if (targets.length === 0) return null;
  const target = targets.find((l) => l.id === chosen) ?? targets[0];

  const submit = (e: FormEvent) => {
    e.preventDefault();
    if (!text.trim()) {
      input.current?.focus();
      setNudge(true);
      if (nudgeTimer.current !== null) clearTimeout(nudgeTimer.current);
      nudgeTimer.current = setTimeout(() => {
        nudgeTimer.current = null;
        setNudge(false);
      }, NUDGE_MS);
      return;
    }
    const s = useStore.getState();
    const added = s.addItem(target.id, text, { due: dayKey() });
    if (!added) return;
    setText("");
    s.toast({ title: "Agregado a " + target.name, body: text.trim() });
  };

  return (
    <form className="qa" onSubmit={submit}>
      <input
        ref={input}
        className={nudge ? "nudge" : undefined}
        value={text}
        placeholder="Escribí algo para hoy…"
        aria-label="Agregar algo para hoy"
        onChange={(e) => setText(e.target.value)}
      />
      <select aria-label="Lista" value={target.id} onChange={(e) => setChosen(e.target.value)}>
        {targets.map((l) => (
          <option key={l.id} value={l.id}>
            {l.name}
          </option>
        ))}
      </select>
      <button type="submit" className="icon-btn accent" aria-label="Agregar">
        <Icon name="plus" />
      </button>
    </form>
  );
}
