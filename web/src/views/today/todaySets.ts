// What the Today view gathers from every list: the day's agenda, the to-do items due today or
// earlier, the routines, and the day's meeting and cobro counts; plus the texts of its header.
//
// The sets are read from the store's index of due days rather than from the whole document: only
// days up to today that hold open tasks are visited for the to-do set, and each day's share is
// kept per day object (which the index replaces only when that day changed), so an edit costs in
// proportion to the days and items it touches, not to the document.
import type { ListType } from "../../data/constants";
import { MONTH_NAMES, timeToMinutes } from "../../data/dates";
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
    for (const id of idsOf(index, list.id)) {
      const it = data.items[id];
      if (it && it.due && it.due <= today) out.push(it);
    }
  }
  return out;
}

function idsOf(index: DataIndex, listId: string): readonly string[] {
  return Object.prototype.hasOwnProperty.call(index.listItemIds, listId) ? index.listItemIds[listId] : [];
}

// A day's routines. A day object is replaced whenever any of its items changes; the share is kept
// while its routines are the same records, so it changes only when a routine of that day did.
const dayRoutines = new WeakMap<DayFigures, readonly Item[]>();
let lastShares = new Map<string, readonly Item[]>();

function routinesOfDay(date: string, day: DayFigures, data: AppData): readonly Item[] {
  let out = dayRoutines.get(day);
  if (!out) {
    const fresh = day.items.filter((it) => typeOf(data, it) === "rutinas");
    const prev = lastShares.get(date);
    out = prev && prev.length === fresh.length && prev.every((it, i) => it === fresh[i]) ? prev : fresh;
    dayRoutines.set(day, out);
  }
  return out;
}

// The routines set depends on the active lists, the routine lists' members (their order) and the
// routines due by today; while all of these are the same objects, the last set is still right.
let lastRoutines: { key: readonly unknown[]; out: Item[] } | null = null;

function routines(index: DataIndex, data: AppData, today: string, past: readonly string[]): Item[] {
  const shares = new Map<string, readonly Item[]>();
  const key: unknown[] = [today, index.activeLists];
  for (const list of index.activeLists) if (list.type === "rutinas") key.push(idsOf(index, list.id));
  for (const d of past) {
    const share = routinesOfDay(d, index.days[d], data);
    shares.set(d, share);
    if (share.length > 0) key.push(share);
  }
  lastShares = shares;
  if (lastRoutines && lastRoutines.key.length === key.length && lastRoutines.key.every((k, i) => k === key[i])) return lastRoutines.out;
  lastRoutines = { key, out: routinesDueBy(index, data, today) };
  return lastRoutines.out;
}

export function todaySets(index: DataIndex, data: AppData, today: string): TodaySets {
  const days = index.days;
  const todo: Item[] = [];
  const past = Object.keys(days).filter((d) => d <= today);
  past.sort();
  for (const d of past) if (days[d].openTasks > 0) todo.push(...todoOfDay(days[d], data));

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
  return { agenda, todo, routines: routines(index, data, today, past), meetings, cobros };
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

/** The date as es-AR writes it with the long weekday and month: "jueves, 5 de marzo". */
export function longDate(date: Date): string {
  return `${WEEKDAYS[date.getDay()]}, ${date.getDate()} de ${MONTH_NAMES[date.getMonth()]}`;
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
