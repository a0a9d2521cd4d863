// The data document and the actions that change it. Each action replaces whole records (a record
// is never edited in place) and stamps `dirtyAt` in the same change, which is what the sync
// scheduler watches; a changed record's `updatedAt` comes from `nextStamp`, so it is always later
// than the version it replaces even on a machine whose clock is behind.
//
// The document's four collection maps belong to the store and are updated in place, so an edit
// costs the same in a document of ten records or of fifty thousand; `data` itself is a new object
// after every change. Components therefore select a record (`s.data.items[id]`) or a part of
// `index`, never a whole collection map, whose identity does not change. A document handed in
// from outside (`adoptData`) is copied first, so the caller's object is never changed later.
import { emptyData } from "../data/dataHelpers";
import { SUGGESTED, TYPES } from "../data/constants";
import type { ListType } from "../data/constants";
import { dayKey } from "../data/dates";
import { makeId } from "../data/ids";
import type { Obj } from "../data/normalize";
import type { UnknownMembers } from "../data/persisted";
import { noUnknown } from "../data/persisted";
import { blankItem, type AppData, type CollectionName, type Folder, type Item, type List, type Note } from "../data/records";
import { habitGoal, loggedOn, setHabitCount } from "../data/routine";
import { nextStamp } from "../data/stamp";
import { DataIndexer } from "./dataIndex";
import type { DataIndex } from "./dataIndex";
import type { Slice } from "./slice";

export type NewList = Pick<List, "name" | "type" | "icon" | "color" | "folderId">;
export type RestoreKind = "note" | "item" | "list" | string;

export interface DataSlice {
  /** The data document; a new object after every change (see above for its maps). */
  data: AppData;
  /** Time of the last data change made by the user's actions. */
  dirtyAt: number;
  /** Figures derived from `data`, updated with it. */
  index: DataIndex;
  /** What the stored state and its data held that this version does not know, to be written back. */
  unknown: UnknownMembers;
  /**
   * Takes a whole document from elsewhere (sync, sign-in, logout) without stamping `dirtyAt`.
   * With `fresh` the document is new and nobody else holds it (readData's result), so it is
   * not copied.
   */
  adoptData(doc: AppData, options?: { fresh?: boolean }): void;
  /** Takes the data's unknown members from elsewhere (sync, sign-in, logout), without stamping `dirtyAt`. */
  adoptUnknownData(members: Obj): void;
  addFolder(name: string): string;
  toggleFolder(id: string): void;
  addList(fields: NewList): string;
  updateList(id: string, patch: Partial<List>): void;
  deleteList(id: string): void;
  addItem(listId: string, title: string, extra?: Partial<Item>): Item | null;
  updateItem(id: string, patch: Partial<Item>): void;
  toggleDone(id: string): void;
  toggleRoutineDay(id: string, day: string): void;
  bumpHabit(id: string, step: number): boolean;
  deleteItem(id: string): void;
  addNote(extra?: Partial<Note>): string;
  updateNote(id: string, patch: Partial<Note>): void;
  deleteNote(id: string): void;
  duplicateNote(id: string): string | null;
  restore(kind: RestoreKind, id: string): void;
  createSuggestedLists(): void;
}

type Coll = CollectionName;

function has(m: object, id: string): boolean {
  return Object.prototype.hasOwnProperty.call(m, id);
}

function copyDoc(d: AppData): AppData {
  return { folders: { ...d.folders }, lists: { ...d.lists }, items: { ...d.items }, notes: { ...d.notes } };
}

function itemDefaults(id: string, listId: string, title: string, type: ListType, device: string, now: number): Item {
  const today = dayKey();
  const item = blankItem(id, listId, title, device, now);
  if (type === "rutinas") {
    item.repeat = "Diaria";
    item.due = today;
    item.goal = 1;
    item.unit = "";
    item.counts = {};
    item.nudge = 0;
  } else if (type === "alimentacion" || type === "reuniones" || type === "recordatorios" || type === "economia") {
    item.due = today;
  }
  return item;
}

export const dataSlice: Slice<DataSlice> = (set, get, env) => {
  const initial = emptyData();
  const indexer = new DataIndexer(initial);

  // Puts one record into the live document, updates the index and stamps, in one change.
  const put = <K extends Coll>(coll: K, id: string, rec: AppData[K][string]) => {
    const d = get().data;
    const m = d[coll] as Record<string, AppData[K][string]>;
    const prev = has(m, id) ? m[id] : undefined;
    m[id] = rec;
    const index = indexer.apply(coll, id, prev, d);
    set({ data: { folders: d.folders, lists: d.lists, items: d.items, notes: d.notes }, index, dirtyAt: env.now() });
  };

  // Replaces a record with a copy carrying the patch and a new stamp; a missing id changes no
  // record, but the change is still stamped.
  const patchRecord = <K extends Coll>(coll: K, id: string, patch: (r: AppData[K][string]) => object) => {
    const m = get().data[coll] as Record<string, AppData[K][string]>;
    if (!has(m, id)) {
      set({ dirtyAt: env.now() });
      return;
    }
    const r = m[id];
    put(coll, id, { ...r, ...patch(r), updatedAt: nextStamp(r.updatedAt, env.now()) } as AppData[K][string]);
  };

  const getItem = (id: string): Item | undefined => {
    const items = get().data.items;
    return has(items, id) ? items[id] : undefined;
  };

  const listTypeOf = (item: Item): ListType | undefined => {
    const lists = get().data.lists;
    return has(lists, item.listId) ? lists[item.listId].type : undefined;
  };

  return {
    data: initial,
    dirtyAt: 0,
    index: indexer.current,
    unknown: noUnknown(),

    adoptData: (doc, options = {}) => {
      const data = options.fresh ? doc : copyDoc(doc);
      set({ data, index: indexer.rebuild(data) });
    },

    adoptUnknownData: (members) => set((s) => ({ unknown: { state: s.unknown.state, data: members } })),

    addFolder: (name) => {
      const id = makeId("f");
      const folder: Folder = { id, name, open: true, order: Object.keys(get().data.folders).length, updatedAt: env.now() };
      put("folders", id, folder);
      return id;
    },

    toggleFolder: (id) => patchRecord("folders", id, (f) => ({ open: !f.open })),

    addList: (fields) => {
      const id = makeId("l");
      const list: List = { ...fields, id, order: Object.keys(get().data.lists).length, updatedAt: env.now() };
      put("lists", id, list);
      return id;
    },

    updateList: (id, patch) => patchRecord("lists", id, () => patch),

    deleteList: (id) => patchRecord("lists", id, () => ({ deleted: true })),

    addItem: (listId, title, extra = {}) => {
      const lists = get().data.lists;
      const trimmed = title.trim();
      if (!has(lists, listId) || trimmed === "") return null;
      const now = env.now();
      const item: Item = { ...itemDefaults(makeId("i"), listId, trimmed, lists[listId].type, env.device, now), ...extra };
      if (item.status === "done") item.done = true;
      put("items", item.id, item);
      return item;
    },

    updateItem: (id, patch) =>
      patchRecord("items", id, () => (patch.status ? { ...patch, done: patch.status === "done" } : patch)),

    toggleDone: (id) => {
      const item = getItem(id);
      if (!item) return;
      if (listTypeOf(item) === "rutinas") {
        get().updateItem(id, setHabitCount(item, loggedOn(item) ? 0 : habitGoal(item)));
        return;
      }
      const done = !item.done;
      get().updateItem(id, { done, status: done ? "done" : item.status === "done" ? "todo" : item.status });
    },

    toggleRoutineDay: (id, day) => {
      const item = getItem(id);
      if (!item) return;
      get().updateItem(id, setHabitCount(item, loggedOn(item, day) ? 0 : habitGoal(item), day));
    },

    bumpHabit: (id, step) => {
      const item = getItem(id);
      if (!item) return false;
      const today = dayKey();
      const wasDone = loggedOn(item, today);
      const counts = item.counts ?? {};
      const current = has(counts, today) ? counts[today] : wasDone ? habitGoal(item) : 0;
      const patch = setHabitCount(item, current + step, today);
      get().updateItem(id, patch);
      return !wasDone && patch.log.includes(today);
    },

    deleteItem: (id) => patchRecord("items", id, () => ({ deleted: true })),

    addNote: (extra = {}) => {
      const id = makeId("n");
      const now = env.now();
      const note: Note = {
        id,
        title: "",
        html: "",
        pinned: false,
        listId: null,
        files: [],
        device: env.device,
        createdAt: now,
        updatedAt: now,
        ...extra,
      };
      put("notes", id, note);
      return id;
    },

    updateNote: (id, patch) => patchRecord("notes", id, () => ({ ...patch, device: env.device })),

    deleteNote: (id) => patchRecord("notes", id, () => ({ deleted: true })),

    duplicateNote: (id) => {
      const notes = get().data.notes;
      if (!has(notes, id)) return null;
      const n = notes[id];
      return get().addNote({
        title: n.title ? n.title + " (copia)" : "",
        html: n.html,
        listId: n.listId,
        files: [...(n.files ?? [])],
      });
    },

    restore: (kind, id) => patchRecord(kind === "note" ? "notes" : kind === "item" ? "items" : "lists", id, () => ({ deleted: false })),

    createSuggestedLists: () => {
      const { suggest } = get();
      const chosen = SUGGESTED.filter((t) => suggest[t as keyof typeof suggest] === true);
      if (chosen.length === 0) return;
      const folderOf: Partial<Record<ListType, string>> = {};
      const work: ListType[] = ["reuniones", "trabajos", "cobros"];
      const personal: ListType[] = ["rutinas", "alimentacion", "economia", "recordatorios"];
      if (chosen.some((t) => work.includes(t))) {
        const fid = get().addFolder("Trabajo");
        for (const t of work) folderOf[t] = fid;
      }
      if (chosen.some((t) => personal.includes(t))) {
        const fid = get().addFolder("Personal");
        for (const t of personal) folderOf[t] = fid;
      }
      for (const t of chosen) {
        const info = TYPES[t];
        get().addList({ name: info.name, type: t, icon: info.icon, color: info.color, folderId: folderOf[t] ?? null });
      }
    },
  };
};
