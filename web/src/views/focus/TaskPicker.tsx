// The block's task: a choice among the open items of task-like lists. Its own component, so the
// choices are worked out again only when the document changes, never by the clock.
import { useMemo } from "react";
import { useStore } from "../../store";
import { focusControl } from "../../timers/controls";
import { taskChoices } from "./taskChoices";

export function TaskPicker({ taskId }: { taskId: string | null }) {
  const data = useStore((s) => s.data);
  const choices = useMemo(() => taskChoices(data), [data]);
  return (
    <label className="fld">
      <span>En qué</span>
      <select aria-label="Tarea del bloque" value={taskId ?? ""} onChange={(e) => focusControl.setTask(e.target.value || null)}>
        <option value="">Sin tarea elegida</option>
        {choices.map((item) => (
          <option key={item.id} value={item.id}>
            {item.title}
          </option>
        ))}
      </select>
    </label>
  );
}
