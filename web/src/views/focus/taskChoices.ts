// The items a focus block can be about: open items of task-like lists, in the document's order.
import { TASKY } from "../../data/constants";
import type { AppData, Item } from "../../data/records";

export const MAX_TASK_CHOICES = 60;

/** At most the first 60 active, open items whose list is one of `TASKY`. */
export function taskChoices(data: AppData): Item[] {
  const out: Item[] = [];
  const lists = data.lists;
  for (const item of Object.values(data.items)) {
    if (item.deleted || item.done || !Object.prototype.hasOwnProperty.call(lists, item.listId)) continue;
    const list = lists[item.listId];
    if (list.deleted || !TASKY.includes(list.type)) continue;
    out.push(item);
    if (out.length === MAX_TASK_CHOICES) break;
  }
  return out;
}
