// The search palette's rows: taken from the store when a palette opens, filtered by the query.
import { TYPES } from "../data/constants";
import type { ListType } from "../data/constants";
import { relativeTime } from "../data/dates";
import type { Item, List, Note } from "../data/records";
import { activeItems, activeLists, activeNotes, route, useStore } from "../store";
import type { AppStore } from "../store";
import { formatCombo, htmlToText } from "./text";
import { RECENT_NOTES, filterPaletteEntries, foldSearchText, isBlankQuery } from "./paletteFilter";
import { newNote, openListModal } from "./shell";

export { filterPaletteEntries } from "./paletteFilter";

export type PaletteGroup = "Acciones" | "Notas" | "Tareas y elementos" | "Listas";

export interface PaletteEntry {
  key: string;
  g: PaletteGroup;
  icon: string;
  l: string;
  sub: string;
  text?: string;
  /** The row's search text, folded and kept with its record (the actions' rows have none). */
  folded?: () => string;
  run: () => void;
}

type Row = Omit<PaletteEntry, "key">;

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

// A record's folded search text, kept per record beside what its row takes from elsewhere (an item's
// list name, a note's age): every palette builds its rows anew, and without this the first query
// of each would fold the text of every record again. A record edited or renamed, or an age that
// moved on, is folded again when a query first reads it.
interface Fold {
  from: string;
  text: string;
}

const folds = new WeakMap<Item | List | Note, Fold>();

/** The row with its search text folded on first need and kept for `record` while `from` holds. */
function withFold(record: Item | List | Note, from: string, row: Row): Row {
  row.folded = () => {
    const kept = folds.get(record);
    if (kept && kept.from === from) return kept.text;
    const text = foldSearchText(row);
    folds.set(record, { from, text });
    return text;
  };
  return row;
}

/**
 * The palette's rows for the store as it was when the palette opened. A blank query shows only
 * the actions and the newest notes, so those rows are built at once; the rows of the other notes
 * and of every item and list are built when a query first needs them, and then kept: a document
 * of thousands of records costs next to nothing at opening.
 */
export interface PaletteSource {
  /** The actions, then the newest notes: all a blank query can show. */
  readonly head: readonly PaletteEntry[];
  /** Every row in build order: the actions, every note newest first, the items, the lists. */
  all(): readonly PaletteEntry[];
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
  return withFold(n, sub, {
    g: "Notas",
    icon: "fileText",
    l: n.title || "Sin título",
    sub,
    text: noteText(n),
    run: () => st().go(route.note(n.id)),
  });
}

function itemAndListRows(s: AppStore): Row[] {
  const rows: Row[] = [];
  for (const it of activeItems(s.data)) {
    const list = s.data.lists[it.listId];
    const type = TYPES[list.type as ListType] ?? TYPES.personalizada;
    rows.push(
      withFold(it, list.name, {
        g: "Tareas y elementos",
        icon: type.icon,
        l: it.title,
        sub: list.name,
        run: () => st().openItem(list.id, it.id),
      }),
    );
  }

  for (const l of activeLists(s.data)) {
    const sub = (TYPES[l.type as ListType] ?? TYPES.personalizada).name;
    rows.push(withFold(l, sub, { g: "Listas", icon: l.icon, l: l.name, sub, run: () => st().go(route.list(l.id)) }));
  }
  return rows;
}

const keyed = (rows: readonly Row[], from: number): PaletteEntry[] => rows.map((r, i) => ({ key: `p${from + i}`, ...r }));

/** The palette's rows for the store's current state. */
export function openPaletteSource(): PaletteSource {
  const s = useStore.getState();
  const notes = [...activeNotes(s.data)].sort((a, b) => b.updatedAt - a.updatedAt);
  const head = keyed([...actionRows(s), ...notes.slice(0, RECENT_NOTES).map(noteRow)], 0);
  let all: readonly PaletteEntry[] | null = null;
  const rest = (): Row[] => [...notes.slice(RECENT_NOTES).map(noteRow), ...itemAndListRows(s)];
  return {
    head,
    all: () => (all ??= [...head, ...keyed(rest(), head.length)]),
    entry: (key) => head.find((e) => e.key === key) ?? all?.find((e) => e.key === key),
  };
}

/** The rows a query shows, built from no more of the source than it needs. */
export function paletteMatches(source: PaletteSource, query: string): PaletteEntry[] {
  return filterPaletteEntries(isBlankQuery(query) ? source.head : source.all(), query);
}
