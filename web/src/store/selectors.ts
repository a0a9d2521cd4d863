// The active (not deleted) records of a document, as most views list them.
import type { AppData, Folder, Item, List, Note } from "../data/records";

function byOrder<T extends { order: number }>(a: T, b: T): number {
  return a.order - b.order;
}

/** Lists not deleted, by `order`; equal orders keep the document's order. */
export function activeLists(data: AppData): List[] {
  return Object.values(data.lists).filter((l) => l.deleted !== true).sort(byOrder);
}

export function activeFolders(data: AppData): Folder[] {
  return Object.values(data.folders).filter((f) => f.deleted !== true).sort(byOrder);
}

/** Items not deleted whose list exists and is not deleted, in the document's order. */
export function activeItems(data: AppData): Item[] {
  const lists = data.lists;
  return Object.values(data.items).filter(
    (i) =>
      i.deleted !== true &&
      Object.prototype.hasOwnProperty.call(lists, i.listId) &&
      lists[i.listId].deleted !== true,
  );
}

export function activeNotes(data: AppData): Note[] {
  return Object.values(data.notes).filter((n) => n.deleted !== true);
}
