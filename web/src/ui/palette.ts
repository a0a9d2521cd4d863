// The search palette's rows: taken from the store when a palette opens, filtered by the query.
import { TYPES } from "../data/constants";
import type { ListType } from "../data/constants";
import { relativeTime } from "../data/dates";
import type { AppData, Item, List, Note } from "../data/records";
import { activeItems, activeLists, activeNotes, route, useStore } from "../store";
import type { AppStore } from "../store";
import { formatCombo, htmlToText } from "./text";
import { RECENT_NOTES, isBlankQuery, matchingPositions } from "./paletteFilter";
import { newNote, openListModal } from "./shell";

export type PaletteGroup = "Acciones" | "Notas" | "Tareas y elementos" | "Listas";

export interface PaletteEntry {
  key: string;
  g: PaletteGroup;
  icon: string;
  l: string;
  sub: string;
  text?: string;
  run: () => void;
}

/** A row before it is keyed: its key is "p" and its position in build order. */
export type Row = Omit<PaletteEntry, "key">;

// A note's plain text, per note record (records are replaced, never changed): rebuilding the rows
// after an edit parses again only the notes that changed.
const noteTexts = new WeakMap<Note, string>();

function noteText(n: Note): string {
  let text = noteTexts.get(n);
  if (text === undefined) {
    text = htmlToText(n.html ?? "");
    noteTexts.set(n, text);
  }
  return text;
}

// A record's row, kept per record (records are replaced, never changed) beside what the row takes
// from elsewhere (an item's list, a note's age), so the search text folded for a row is folded
// once for the record and not again by every palette. An edited record, a changed list or an age
// that moved on gets a new row.
interface Kept<By> {
  by: By;
  row: Row;
}

const itemRows = new WeakMap<Item, Kept<List>>();
const noteRows = new WeakMap<Note, Kept<string>>();
const listRows = new WeakMap<List, Kept<null>>();

function kept<R extends object, By>(rows: WeakMap<R, Kept<By>>, record: R, by: By, build: () => Row): Row {
  const k = rows.get(record);
  if (k && k.by === by) return k.row;
  const row = build();
  rows.set(record, { by, row });
  return row;
}

// The items' and lists' rows of the last document read, with the store's counts of changes to its
// items and lists (a collection changes in place): a palette opened again while no item or list
// changed takes them as they are.
interface ItemsAndLists {
  items: AppData["items"];
  lists: AppData["lists"];
  revs: string;
  rows: readonly Row[];
}

let lastItemsAndLists: ItemsAndLists | null = null;

/**
 * The palette's rows for the store as it was when the palette opened. A blank query shows only
 * the actions and the newest notes, so those rows are built at once; the rows of the other notes
 * and of every item and list are built when a query first needs them, and then kept: a document
 * of thousands of records costs next to nothing at opening. Only the rows a query shows are keyed.
 */
export interface PaletteSource {
  /** The actions, then the newest notes: all a blank query can show. */
  readonly head: readonly PaletteEntry[];
  /** Every row in build order: the actions, every note newest first, the items, the lists. */
  rows(): readonly Row[];
  /** The row of a key handed out before: the rest is never built to find one of the head. */
  entry(key: string): PaletteEntry | undefined;
}

const st = () => useStore.getState();

function actionRows(s: AppStore): Row[] {
  return [
    { g: "Acciones", icon: "fileText", l: "Nueva nota", sub: "", run: () => void newNote() },
    { g: "Acciones", icon: "folder", l: "Nueva lista", sub: "", run: () => openListModal() },
    {
      g: "Acciones",
      icon: "zap",
      l: "Captura rápida",
      sub: formatCombo(s.settings.shortcuts.quick),
      run: () => window.dispatchEvent(new Event("vindle:quick")),
    },
    { g: "Acciones", icon: "sun", l: "Ir a Hoy", sub: "", run: () => st().go(route.today) },
    {
      g: "Acciones",
      icon: "moon",
      l: "Cambiar el tema",
      sub: "",
      run: () => st().setSettings({ theme: document.documentElement.dataset.mode === "dark" ? "light" : "dark" }),
    },
    {
      g: "Acciones",
      icon: s.collapsed ? "panelOpen" : "panelClose",
      l: s.collapsed ? "Expandir el panel" : "Comprimir el panel",
      sub: formatCombo(s.settings.shortcuts.collapse),
      run: () => st().toggleCollapsed(),
    },
    { g: "Acciones", icon: "settings", l: "Abrir ajustes", sub: "", run: () => st().go(route.settings) },
  ];
}

function noteRow(n: Note): Row {
  const sub = relativeTime(n.updatedAt);
  return kept(noteRows, n, sub, () => ({
    g: "Notas",
    icon: "fileText",
    l: n.title || "Sin título",
    sub,
    text: noteText(n),
    run: () => st().go(route.note(n.id)),
  }));
}

function itemRow(it: Item, list: List): Row {
  return kept(itemRows, it, list, () => ({
    g: "Tareas y elementos",
    icon: (TYPES[list.type as ListType] ?? TYPES.personalizada).icon,
    l: it.title,
    sub: list.name,
    run: () => st().openItem(list.id, it.id),
  }));
}

function listRow(l: List): Row {
  return kept(listRows, l, null, () => ({
    g: "Listas",
    icon: l.icon,
    l: l.name,
    sub: (TYPES[l.type as ListType] ?? TYPES.personalizada).name,
    run: () => st().go(route.list(l.id)),
  }));
}

function itemAndListRows(data: AppData): readonly Row[] {
  // The counts describe these collections only while the store still holds them.
  const now = useStore.getState();
  const held = now.data.items === data.items && now.data.lists === data.lists;
  const revs = `${now.index.rev.items} ${now.index.rev.lists}`;
  const last = lastItemsAndLists;
  if (held && last && last.items === data.items && last.lists === data.lists && last.revs === revs) return last.rows;
  const rows = [...activeItems(data).map((it) => itemRow(it, data.lists[it.listId])), ...activeLists(data).map(listRow)];
  lastItemsAndLists = held ? { items: data.items, lists: data.lists, revs, rows } : null;
  return rows;
}

const keyedAt = (row: Row, at: number): PaletteEntry => ({ key: `p${at}`, ...row });

/** The palette's rows for the store's current state. */
export function openPaletteSource(): PaletteSource {
  const s = useStore.getState();
  const notes = [...activeNotes(s.data)].sort((a, b) => b.updatedAt - a.updatedAt);
  const headRows = [...actionRows(s), ...notes.slice(0, RECENT_NOTES).map(noteRow)];
  const head = headRows.map(keyedAt);
  let all: readonly Row[] | null = null;
  const rows = () => (all ??= [...headRows, ...notes.slice(RECENT_NOTES).map(noteRow), ...itemAndListRows(s.data)]);
  return {
    head,
    rows,
    entry(key) {
      const at = Number(key.slice(1));
      if (key !== `p${at}`) return undefined;
      if (at < head.length) return head[at];
      return all && at < all.length ? keyedAt(all[at], at) : undefined;
    },
  };
}

/** The rows a query shows, built from no more of the source than it needs. */
export function paletteMatches(source: PaletteSource, query: string): PaletteEntry[] {
  if (isBlankQuery(query)) return matchingPositions(source.head, query).map((at) => source.head[at]);
  const rows = source.rows();
  return matchingPositions(rows, query).map((at) => keyedAt(rows[at], at));
}
