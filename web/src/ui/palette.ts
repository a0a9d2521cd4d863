// The search palette's rows: built from the store when a palette opens, filtered by the query.
import { TYPES } from "../data/constants";
import type { ListType } from "../data/constants";
import { relativeTime } from "../data/dates";
import type { Note } from "../data/records";
import { activeItems, activeLists, activeNotes, route, useStore } from "../store";
import { formatCombo, htmlToText } from "./text";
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

/** Every row of the palette for the store's current state. */
export function buildPaletteEntries(): PaletteEntry[] {
  const s = useStore.getState();
  const st = () => useStore.getState();
  const rows: Row[] = [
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

  const notes = [...activeNotes(s.data)].sort((a, b) => b.updatedAt - a.updatedAt);
  for (const n of notes) {
    rows.push({
      g: "Notas",
      icon: "fileText",
      l: n.title || "Sin título",
      sub: relativeTime(n.updatedAt),
      text: noteText(n),
      run: () => st().go(route.note(n.id)),
    });
  }

  for (const it of activeItems(s.data)) {
    const list = s.data.lists[it.listId];
    const type = TYPES[list.type as ListType] ?? TYPES.personalizada;
    rows.push({
      g: "Tareas y elementos",
      icon: type.icon,
      l: it.title,
      sub: list.name,
      run: () => st().openItem(list.id, it.id),
    });
  }

  for (const l of activeLists(s.data)) {
    rows.push({
      g: "Listas",
      icon: l.icon,
      l: l.name,
      sub: (TYPES[l.type as ListType] ?? TYPES.personalizada).name,
      run: () => st().go(route.list(l.id)),
    });
  }

  return rows.map((r, i) => ({ key: `p${i}`, ...r }));
}
