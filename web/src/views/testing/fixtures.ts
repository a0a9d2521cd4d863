// Small record builders for the views' tests.
import { blankItem, type Folder, type Item, type List, type Note } from "../../data/records";

const T0 = new Date(2026, 2, 5, 10, 0).getTime();

export function makeList(over: Partial<List> & { id: string }): List {
  return { name: "Lista", type: "tareas", icon: "listTodo", color: "violeta", folderId: null, order: 0, updatedAt: T0, ...over };
}

export function makeFolder(over: Partial<Folder> & { id: string }): Folder {
  return { name: "Carpeta", open: true, order: 0, updatedAt: T0, ...over };
}

export function makeItem(over: Partial<Item> & { id: string; listId: string }): Item {
  return { ...blankItem(over.id, over.listId, "Elemento", "win", T0), ...over };
}

export function makeNote(over: Partial<Note> & { id: string }): Note {
  return { title: "", html: "", pinned: false, listId: null, files: [], device: "win", createdAt: T0, updatedAt: T0, ...over };
}

/** A record map keyed by id, in the given order. */
export function byId<T extends { id: string }>(...recs: T[]): Record<string, T> {
  return Object.fromEntries(recs.map((r) => [r.id, r]));
}
