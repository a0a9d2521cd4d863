// Reading the store. The four plain functions take any data document (the palette, exports and
// sync use them); the `select…` functions read the store's index, so they cost nothing like a pass
// over the document and keep their answers' identity while nothing they describe changed.
import type { AppData, Folder, Item, List, Note } from "../data/records";
import type { DataIndex, DayFigures } from "./dataIndex";
import { sortedActive } from "./dataIndex";
import { parseView } from "./route";
import type { Route } from "./route";
import type { AppStore } from "./types";

/** Lists not deleted, by `order`; equal orders keep the document's order. */
export function activeLists(data: AppData): List[] {
  return sortedActive(data.lists);
}

export function activeFolders(data: AppData): Folder[] {
  return sortedActive(data.folders);
}

/** Items not deleted whose list exists and is not deleted, in the document's order. */
export function activeItems(data: AppData): Item[] {
  const lists = data.lists;
  return Object.values(data.items).filter(
    (i) => i.deleted !== true && Object.prototype.hasOwnProperty.call(lists, i.listId) && lists[i.listId].deleted !== true,
  );
}

export function activeNotes(data: AppData): Note[] {
  return Object.values(data.notes).filter((n) => n.deleted !== true);
}

const NO_IDS: readonly string[] = Object.freeze([]);

type WithIndex = Pick<AppStore, "index">;

export const selectActiveLists = (s: WithIndex): readonly List[] => s.index.activeLists;
export const selectActiveFolders = (s: WithIndex): readonly Folder[] => s.index.activeFolders;
export const selectActiveNoteCount = (s: WithIndex): number => s.index.activeNoteCount;
export const selectPinnedNoteIds = (s: WithIndex): readonly string[] => s.index.pinnedNoteIds;

/** Items of the list that are not deleted and not done. */
export function selectOpenCount(s: WithIndex, listId: string): number {
  return Object.prototype.hasOwnProperty.call(s.index.openCount, listId) ? s.index.openCount[listId] : 0;
}

/** Ids of the list's items that are not deleted, in the document's order. */
export function selectListItemIds(s: WithIndex, listId: string): readonly string[] {
  return Object.prototype.hasOwnProperty.call(s.index.listItemIds, listId) ? s.index.listItemIds[listId] : NO_IDS;
}

/** The active items due on a day and their counts, or undefined when none is due then. */
export function selectDay(s: WithIndex, day: string): DayFigures | undefined {
  return Object.prototype.hasOwnProperty.call(s.index.days, day) ? s.index.days[day] : undefined;
}

export function selectItem(s: Pick<AppStore, "data">, id: string): Item | undefined {
  return Object.prototype.hasOwnProperty.call(s.data.items, id) ? s.data.items[id] : undefined;
}

export function selectNote(s: Pick<AppStore, "data">, id: string): Note | undefined {
  return Object.prototype.hasOwnProperty.call(s.data.notes, id) ? s.data.notes[id] : undefined;
}

export function selectList(s: Pick<AppStore, "data">, id: string): List | undefined {
  return Object.prototype.hasOwnProperty.call(s.data.lists, id) ? s.data.lists[id] : undefined;
}

let lastRoute: { view: string | null; taskOpen: string | null; route: Route | null } = { view: null, taskOpen: null, route: null };

/** The open view as a route (the same object while `view` and `taskOpen` stay), or null. */
export function selectRoute(s: Pick<AppStore, "view" | "taskOpen">): Route | null {
  if (s.view !== lastRoute.view || s.taskOpen !== lastRoute.taskOpen) {
    lastRoute = { view: s.view, taskOpen: s.taskOpen, route: parseView(s.view, s.taskOpen) };
  }
  return lastRoute.route;
}

const overdueMemo = new WeakMap<object, { before: string; count: number }>();

/** Open tasks (`TASKY` lists, not done) due before `day`: what tires the mascot. */
export function overdueTaskCount(index: DataIndex, day: string): number {
  const hit = overdueMemo.get(index.days);
  if (hit && hit.before === day) return hit.count;
  let count = 0;
  for (const d of Object.keys(index.days)) if (d < day) count += index.days[d].openTasks;
  overdueMemo.set(index.days, { before: day, count });
  return count;
}

/** Open tasks due on `day` or earlier: the navigation's "para hoy o vencidas". */
export function dueTaskCount(index: DataIndex, day: string): number {
  const today = Object.prototype.hasOwnProperty.call(index.days, day) ? index.days[day].openTasks : 0;
  return overdueTaskCount(index, day) + today;
}
