// What a list view shows of its items: completion by type, the four filters, the due order, the
// sections of list mode, the board's columns and the summary tiles. Plain functions of the list's
// items (in the document's order) and today's day key.
import { STATUS, STATUS_TYPES } from "../../data/constants";
import type { ListType, StatusKey } from "../../data/constants";
import { streak } from "../../data/dates";
import { formatMoney } from "../../data/money";
import type { Item } from "../../data/records";
import { loggedOn } from "../../data/routine";
import type { ListFilter } from "../../store";

export const LIST_FILTERS: readonly (readonly [ListFilter, string])[] = [
  ["all", "Todas"],
  ["open", "Pendientes"],
  ["today", "Hoy"],
  ["done", "Completadas"],
];

/** A routine is completed when today is logged; anything else when it is done. */
export function isCompleted(it: Item, type: ListType, today: string): boolean {
  return type === "rutinas" ? loggedOn(it, today) : it.done;
}

export function passesFilter(it: Item, filter: ListFilter, type: ListType, today: string): boolean {
  switch (filter) {
    case "open":
      return !isCompleted(it, type, today);
    case "done":
      return isCompleted(it, type, today);
    case "today":
      // Completed items stay visible on their own day only.
      return !!it.due && it.due <= today && (!isCompleted(it, type, today) || it.due === today);
    default:
      return true;
  }
}

/** By due day (undated last), then by time (no time first). */
export function byDue(a: Item, b: Item): number {
  const da = a.due || "9999";
  const db = b.due || "9999";
  if (da !== db) return da < db ? -1 : 1;
  const ta = a.time || "";
  const tb = b.time || "";
  return ta === tb ? 0 : ta < tb ? -1 : 1;
}

export interface ListSection {
  key: string;
  title: string;
  items: Item[];
  /** The status its add field gives new items, or null for a section without one. */
  add: StatusKey | null;
}

const SECTION_TITLES: Partial<Record<ListType, readonly [string, string]>> = {
  cobros: ["Por cobrar", "Cobrados"],
  economia: ["Próximos pagos", "Movimientos"],
  rutinas: ["Pendientes hoy", "Hechas hoy"],
  alimentacion: ["Pendientes", "Comidas registradas"],
  recordatorios: ["Pendientes", "Completados"],
  reuniones: ["Pendientes", "Completados"],
};

/** List mode: a section per status for status types; open and completed for the others. */
export function listSections(type: ListType, items: readonly Item[], filter: ListFilter, today: string): ListSection[] {
  const shown = items.filter((it) => passesFilter(it, filter, type, today));
  if (STATUS_TYPES.includes(type)) {
    return STATUS.map(([key, title]) => ({
      key,
      title,
      items: shown.filter((it) => it.status === key).sort(byDue),
      add: key === "done" ? null : key,
    })).filter((s) => s.add !== null || s.items.length > 0);
  }
  const [first, second] = SECTION_TITLES[type] ?? ["Pendientes", "Completados"];
  const open = shown.filter((it) => !isCompleted(it, type, today)).sort(byDue);
  const done = shown.filter((it) => isCompleted(it, type, today)).sort((a, b) => b.updatedAt - a.updatedAt);
  const out: ListSection[] = [{ key: "open", title: first, items: open, add: "todo" }];
  if (done.length > 0) out.push({ key: "done", title: second, items: done, add: null });
  return out;
}

export interface BoardColumn {
  key: StatusKey;
  title: string;
  items: Item[];
}

/** Board mode: one column per status, cards in the document's order. */
export function boardColumns(type: ListType, items: readonly Item[], filter: ListFilter, today: string): BoardColumn[] {
  const shown = items.filter((it) => passesFilter(it, filter, type, today));
  return STATUS.map(([key, title]) => ({ key, title, items: shown.filter((it) => it.status === key) }));
}

export interface Tile {
  label: string;
  value: string;
  /** The value's tone: "ok" for money in, "acc" for the balance. */
  tone?: "ok" | "acc";
}

function sum(items: readonly Item[], pick: (it: Item) => boolean): number {
  let total = 0;
  for (const it of items) if (pick(it)) total += it.amount ?? 0;
  return total;
}

/** The summary tiles of money and routine lists, over all the list's items whatever the filter. */
export function listTiles(type: ListType, items: readonly Item[], today: string): Tile[] {
  switch (type) {
    case "economia": {
      const income = sum(items, (it) => it.kind === "in");
      const spent = sum(items, (it) => it.kind !== "in");
      return [
        { label: "Ingresos", value: formatMoney(income), tone: "ok" },
        { label: "Gastos", value: formatMoney(spent) },
        { label: "Balance", value: formatMoney(income - spent), tone: "acc" },
      ];
    }
    case "cobros":
      return [
        { label: "Por cobrar", value: formatMoney(sum(items, (it) => !it.done)) },
        { label: "Cobrado", value: formatMoney(sum(items, (it) => it.done)), tone: "ok" },
      ];
    case "rutinas": {
      if (items.length === 0) return [];
      const logged = items.filter((it) => loggedOn(it, today)).length;
      const best = items.reduce((m, it) => Math.max(m, streak(it.log ?? [])), 0);
      return [
        { label: "Hechas hoy", value: `${logged} de ${items.length}` },
        { label: "Mejor racha", value: `${best} días` },
      ];
    }
    default:
      return [];
  }
}
