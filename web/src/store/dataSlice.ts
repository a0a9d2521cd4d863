// The actions that change the data document. Each replaces whole records (nothing is edited in
// place) and stamps `dirtyAt` in the same change, which is what the sync scheduler watches. A
// changed record's `updatedAt` comes from `nextStamp`, so it is always later than the version it
// replaces even on a machine whose clock is behind.
import { SUGGESTED, TYPES } from "../data/constants";
import type { ListType } from "../data/constants";
import { dayKey } from "../data/dates";
import { makeId } from "../data/ids";
import type { AppData, Folder, Item, List, Note } from "../data/records";
import { habitGoal, loggedOn, setHabitCount } from "../data/routine";
import { nextStamp } from "../data/stamp";
import type { Slice } from "./slice";
import type { StoreActions } from "./types";

type DataActions = Omit<StoreActions, "set" | "setSettings" | "go" | "closeDetail" | "flashMood" | "toast" | "dismissToast">;

type Coll = "folders" | "lists" | "items" | "notes";

function has(m: object, id: string): boolean {
  return Object.prototype.hasOwnProperty.call(m, id);
}

// A copy of the collection with one record added or replaced (its place kept when replaced).
function withRecord<K extends Coll>(d: AppData, coll: K, id: string, rec: AppData[K][string]): AppData {
  const m = { ...d[coll] } as Record<string, unknown>;
  if (id === "__proto__") Object.defineProperty(m, id, { value: rec, enumerable: true, writable: true, configurable: true });
  else m[id] = rec;
  return { ...d, [coll]: m };
}

function itemDefaults(id: string, listId: string, title: string, type: ListType, device: string, now: number): Item {
  const today = dayKey();
  const item: Item = {
    id,
    listId,
    title,
    done: false,
    status: "todo",
    due: null,
    time: "",
    prio: 0,
    desc: "",
    subs: [],
    files: [],
    amount: null,
    client: "",
    kind: "out",
    cat: "",
    meal: "",
    repeat: "",
    log: [],
    link: "",
    people: 0,
    remind: "none",
    device,
    createdAt: now,
    updatedAt: now,
  };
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

export const dataSlice: Slice<DataActions> = (set, get, env) => {
  const mutateData = (f: (d: AppData) => AppData) => set((s) => ({ data: f(s.data), dirtyAt: env.now() }));

  // Replaces a record with a copy carrying the patch and a new stamp; a missing id changes no
  // record, but the change is still stamped.
  const patchRecord = <K extends Coll>(coll: K, id: string, patch: (r: AppData[K][string]) => object) =>
    mutateData((d) => {
      const m = d[coll] as Record<string, AppData[K][string]>;
      if (!has(m, id)) return d;
      const r = m[id];
      const next = { ...r, ...patch(r), updatedAt: nextStamp(r.updatedAt, env.now()) } as AppData[K][string];
      return withRecord(d, coll, id, next);
    });

  const getItem = (id: string): Item | undefined => {
    const items = get().data.items;
    return has(items, id) ? items[id] : undefined;
  };

  const listTypeOf = (item: Item): ListType | undefined => {
    const lists = get().data.lists;
    return has(lists, item.listId) ? lists[item.listId].type : undefined;
  };

  const actions: DataActions = {
    mutateData,

    addFolder: (name) => {
      const id = makeId("f");
      mutateData((d) => {
        const folder: Folder = { id, name, open: true, order: Object.keys(d.folders).length, updatedAt: env.now() };
        return withRecord(d, "folders", id, folder);
      });
      return id;
    },

    toggleFolder: (id) => patchRecord("folders", id, (f) => ({ open: !f.open })),

    addList: (fields) => {
      const id = makeId("l");
      mutateData((d) => {
        const list: List = { ...fields, id, order: Object.keys(d.lists).length, updatedAt: env.now() };
        return withRecord(d, "lists", id, list);
      });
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
      mutateData((d) => withRecord(d, "items", item.id, item));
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
      mutateData((d) => withRecord(d, "notes", id, note));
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
  return actions;
};
