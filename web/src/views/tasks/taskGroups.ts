// The all-tasks view's groups: the task-like items of every list that pass the view's filter,
// grouped by list in list order and ordered by due day (undated last).
//
// The two date filters read the store's index of due days, visiting only days in range that hold
// open tasks, and keep each day's share per day object (replaced by the index only when that day
// changed); the other two read the task lists' own items. So an edit never costs a pass over the
// whole document.
import { TASKY } from "../../data/constants";
import type { ListType } from "../../data/constants";
import { addDays } from "../../data/dates";
import type { AppData, Item, List } from "../../data/records";
import type { DataIndex, DayFigures, TaskFilter } from "../../store";

export const TASK_FILTERS: readonly (readonly [TaskFilter, string])[] = [
  ["today", "Hoy y vencidas"],
  ["week", "Próximos 7 días"],
  ["all", "Pendientes"],
  ["done", "Completadas"],
];

export interface TaskGroup {
  list: List;
  items: Item[];
}

const TASK_TYPES = new Set<ListType>(TASKY);

const dayOpenTasks = new WeakMap<DayFigures, Item[]>();

function openTasksOf(day: DayFigures, data: AppData): Item[] {
  let out = dayOpenTasks.get(day);
  if (!out) {
    out = day.items.filter((it) => !it.done && TASK_TYPES.has(data.lists[it.listId]?.type));
    dayOpenTasks.set(day, out);
  }
  return out;
}

// Open tasks due up to `last`, by due day and in the document's order within a day.
function openTasksDueBy(index: DataIndex, data: AppData, last: string): Item[] {
  const days = index.days;
  const keys = Object.keys(days).filter((d) => d <= last && days[d].openTasks > 0);
  keys.sort();
  const out: Item[] = [];
  for (const d of keys) out.push(...openTasksOf(days[d], data));
  return out;
}

function byDueUndatedLast(a: Item, b: Item): number {
  const da = a.due || "9999";
  const db = b.due || "9999";
  return da === db ? 0 : da < db ? -1 : 1;
}

export function taskGroups(index: DataIndex, data: AppData, filter: TaskFilter, today: string): TaskGroup[] {
  const lists = index.activeLists.filter((l) => TASK_TYPES.has(l.type));
  const byList = new Map<string, Item[]>();
  if (filter === "today" || filter === "week") {
    const last = filter === "today" ? today : addDays(today, 7);
    for (const it of openTasksDueBy(index, data, last)) {
      const g = byList.get(it.listId);
      if (g) g.push(it);
      else byList.set(it.listId, [it]);
    }
  } else {
    const done = filter === "done";
    for (const l of lists) {
      if (!done && !index.openCount[l.id]) continue;
      const ids = index.listItemIds[l.id] ?? [];
      const items: Item[] = [];
      for (const id of ids) if (data.items[id].done === done) items.push(data.items[id]);
      // Stable: equal days keep the document's order.
      if (items.length > 0) byList.set(l.id, items.sort(byDueUndatedLast));
    }
  }
  const out: TaskGroup[] = [];
  for (const l of lists) {
    const items = byList.get(l.id);
    if (items) out.push({ list: l, items });
  }
  return out;
}
