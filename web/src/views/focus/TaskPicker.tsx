// The block's task: a choice among the open items of task-like lists. Its own component, so the
// choices are worked out again only when the document changes, never by the clock. Which items
// are offered can change only when an item opens, closes, comes, goes or moves to another list, or
// a list changes: the index parts that follow exactly those changes key the pass over the
// document, and an edit of anything else (a title, a note) only reads the offered records again.
import { useMemo } from "react";
import { useShallow } from "zustand/react/shallow";
import type { Item } from "../../data/records";
import { useStore } from "../../store";
import { focusControl } from "../../timers/controls";
import { taskChoices } from "./taskChoices";

export function TaskPicker({ taskId }: { taskId: string | null }) {
  const openCount = useStore((s) => s.index.openCount);
  const members = useStore((s) => s.index.listItemIds);
  const lists = useStore((s) => s.index.activeLists);
  const ids = useMemo(
    () => taskChoices(useStore.getState().data).map((it) => it.id),
    // The pass reads the document as it is when one of these changed.
    [openCount, members, lists],
  );
  const choices: Item[] = useStore(useShallow((s) => ids.map((id) => s.data.items[id])));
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
