// What the Today view gathers from every list: the day's agenda, the to-do items due today or
// earlier, the routines, and the day's meeting and cobro counts; plus the texts of its header.
//
// The sets are read from the store's index of due days rather than from the whole document: only
// days up to today that hold open tasks are visited for the to-do set, and each day's share is
// kept per day object (which the index replaces only when that day changed), so an edit costs in
// proportion to the days and items it touches, not to the document.
import type { ListType } from "../../data/constants";
import { timeToMinutes } from "../../data/dates";
import type { AppData, Item } from "../../data/records";
import type { DataIndex, DayFigures } from "../../store";

export interface TodaySets {
  /** Due today with a time, of the types that have one: meetings, reminders, meals; by time. */
  agenda: Item[];
  /** Task-like items not done and due today or earlier: by due day, then priority (high first). */
  todo: Item[];
  /** Routines due today or earlier. */
  routines: Item[];
  /** Meetings due today, done ones included. */
  meetings: number;
  /** Cobros due today and not done. */
  cobros: number;
}

const TODO_TYPES = new Set<ListType>(["tareas", "trabajos", "cobros", "economia", "personalizada"]);
const AGENDA_TYPES = new Set<ListType>(["reuniones", "recordatorios", "alimentacion"]);

function typeOf(data: AppData, it: Item): ListType | undefined {
  return Object.prototype.hasOwnProperty.call(data.lists, it.listId) ? data.lists[it.listId].type : undefined;
}

// A day's to-do items, ordered by priority; the index replaces a day's object whenever one of its
// items or their lists changes, so the object is a sound key.
const dayTodo = new WeakMap<DayFigures, Item[]>();

function todoOfDay(day: DayFigures, data: AppData): Item[] {
  let out = dayTodo.get(day);
  if (!out) {
    out = day.items.filter((it) => {
      const type = typeOf(data, it);
      return !it.done && type !== undefined && TODO_TYPES.has(type);
    });
    // Array sort is stable: equal priorities keep the document's order.
    out.sort((a, b) => (b.prio ?? 0) - (a.prio ?? 0));
    dayTodo.set(day, out);
  }
  return out;
}

function routinesDueBy(index: DataIndex, data: AppData, today: string): Item[] {
  const out: Item[] = [];
  for (const list of index.activeLists) {
    if (list.type !== "rutinas") continue;
    const ids = Object.prototype.hasOwnProperty.call(index.listItemIds, list.id) ? index.listItemIds[list.id] : [];
    for (const id of ids) {
      const it = data.items[id];
      if (it && it.due && it.due <= today) out.push(it);
    }
  }
  return out;
}

export function todaySets(index: DataIndex, data: AppData, today: string): TodaySets {
  const days = index.days;
  const todo: Item[] = [];
  const past = Object.keys(days).filter((d) => d <= today && days[d].openTasks > 0);
  past.sort();
  for (const d of past) todo.push(...todoOfDay(days[d], data));

  const day = Object.prototype.hasOwnProperty.call(days, today) ? days[today] : undefined;
  const agenda: Item[] = [];
  let meetings = 0;
  let cobros = 0;
  for (const it of day?.items ?? []) {
    const type = typeOf(data, it);
    if (type === "reuniones") meetings++;
    if (type === "cobros" && !it.done) cobros++;
    if (it.time && type && AGENDA_TYPES.has(type)) agenda.push(it);
  }
  agenda.sort((a, b) => timeToMinutes(a.time) - timeToMinutes(b.time));
  return { agenda, todo, routines: routinesDueBy(index, data, today), meetings, cobros };
}

export function greeting(hour: number): string {
  return hour < 12 ? "Buen día" : hour < 20 ? "Buenas tardes" : "Buenas noches";
}

/** The first word of the account's name, or null when the user works without one. */
export function firstName(account: { name?: string } | null, localOnly: boolean): string | null {
  if (localOnly || !account || !account.name) return null;
  return account.name.split(" ")[0] || null;
}

const WEEKDAYS = ["domingo", "lunes", "martes", "miércoles", "jueves", "viernes", "sábado"];
const MONTHS = ["enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre", "octubre", "noviembre", "diciembre"];

/** The date as es-AR writes it with the long weekday and month: "jueves, 5 de marzo". */
export function longDate(date: Date): string {
  return `${WEEKDAYS[date.getDay()]}, ${date.getDate()} de ${MONTHS[date.getMonth()]}`;
}

/** Hours and minutes, two digits each. */
export function clockText(date: Date): string {
  return String(date.getHours()).padStart(2, "0") + ":" + String(date.getMinutes()).padStart(2, "0");
}

/**
 * Where the "now" line goes among the agenda entries (by minute): before the first entry at or
 * after minute p, or after the last when none is (then -1 and it carries no time).
 */
export function nowLineAt(agenda: readonly Item[], p: number): number {
  return agenda.findIndex((it) => timeToMinutes(it.time) >= p);
}

export function pendingText(n: number): string {
  return `${n} pendientes`;
}

export function meetingsText(n: number): string {
  return `${n} ${n === 1 ? "reunión" : "reuniones"}`;
}

export function cobrosText(n: number): string {
  return `${n} ${n === 1 ? "cobro vence" : "cobros vencen"} hoy`;
}
