// The shapes of the data document and its four kinds of record. Field order in these interfaces is
// the order in which the store's actions write the fields, which is the order the JSON shows.
import type { ListType, ProviderKey, StatusKey } from "./constants";

export interface Subtask {
  t: string;
  done: boolean;
}

export interface Attachment {
  provider: ProviderKey;
  name: string;
  kind: "image" | "sheet" | "fileText" | "file";
  url: string;
}

export interface Folder {
  id: string;
  name: string;
  open: boolean;
  order: number;
  updatedAt: number;
  deleted?: boolean;
}

export interface List {
  name: string;
  type: ListType;
  icon: string;
  color: string;
  folderId: string | null;
  id: string;
  order: number;
  updatedAt: number;
  deleted?: boolean;
}

export interface Item {
  id: string;
  listId: string;
  title: string;
  done: boolean;
  status: StatusKey;
  due: string | null;
  time: string;
  prio: number;
  desc: string;
  subs: Subtask[];
  files: Attachment[];
  amount: number | null;
  client: string;
  kind: "in" | "out";
  cat: string;
  meal: string;
  repeat: string;
  log: string[];
  link: string;
  people: number;
  remind: string;
  device: string;
  createdAt: number;
  updatedAt: number;
  /** Routine fields: present on items created in a "rutinas" list; readers never assume them. */
  goal?: number;
  unit?: string;
  counts?: Record<string, number>;
  nudge?: number;
  deleted?: boolean;
}

export interface Note {
  id: string;
  title: string;
  html: string;
  pinned: boolean;
  listId: string | null;
  files: Attachment[];
  device: string;
  createdAt: number;
  updatedAt: number;
  deleted?: boolean;
}

export interface AppData {
  folders: Record<string, Folder>;
  lists: Record<string, List>;
  items: Record<string, Item>;
  notes: Record<string, Note>;
}

export type CollectionName = keyof AppData;

export const COLLECTIONS: readonly CollectionName[] = ["folders", "lists", "items", "notes"];

/** A plain to-do item with every field at its empty value; list types add their own defaults. */
export function blankItem(id: string, listId: string, title: string, device: string, now: number): Item {
  return {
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
}
