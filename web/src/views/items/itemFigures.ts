// What one item row shows, worked out from the item and its list's type: whether it is checked,
// a routine's progress, the chips of its meta line and its money figure. Plain functions, so the
// rows and board cards stay thin and every rule is tested without rendering. "Today" is a day key
// the caller passes, read once per render.
import type { ListType } from "../../data/constants";
import { dayLabel, daysFromToday, streak } from "../../data/dates";
import { formatMoney } from "../../data/money";
import type { Item, List } from "../../data/records";
import { habitCount, habitGoal, habitStep, loggedOn } from "../../data/routine";

export interface RowFigures {
  checked: boolean;
  /** A routine's daily goal (at least 1); 1 for every other type. */
  goal: number;
  /** A routine's count today; 0 for every other type. */
  count: number;
  /** What one press of the habit button adds. */
  step: number;
  /** A routine whose goal is above 1: it shows a counter, pips and the habit button. */
  counted: boolean;
}

export function rowFigures(it: Item, type: ListType | undefined, today: string): RowFigures {
  if (type !== "rutinas") return { checked: it.done, goal: 1, count: 0, step: 1, counted: false };
  const goal = habitGoal(it);
  return { checked: loggedOn(it, today), goal, count: habitCount(it, today), step: habitStep(it), counted: goal > 1 };
}

/** How many progress pips there are, and how many of them are lit. */
export function pips(count: number, goal: number): { n: number; lit: number } {
  const n = Math.min(goal, 12);
  return { n, lit: Math.round((count / goal) * n) };
}

/** The check button's name: what pressing it does, and to which item. */
export function checkLabel(checked: boolean, title: string): string {
  return (checked ? "Marcar como pendiente" : "Marcar como hecha") + ": " + title;
}

/** The toast body after a press that met the day's goal. */
export function goalMetBody(title: string, log: readonly string[]): string {
  const n = streak(log);
  return `${title} · racha de ${n} ${n === 1 ? "día" : "días"}`;
}

export type MetaChip =
  | { kind: "list"; text: string; color: string }
  | { kind: "chip"; cls: string; icon: string | null; text: string }
  | { kind: "streak"; text: string }
  | { kind: "week"; color: string }
  | { kind: "prio"; cls: string; text: string };

const chip = (icon: string | null, text: string, cls = "chip"): MetaChip => ({ kind: "chip", cls, icon, text });

/** The due chip of task-like types: icon, text and class by lateness and type. */
export function dueChip(it: Item, type: ListType, now: Date = new Date()): MetaChip | null {
  if (!it.due) return null;
  const d = daysFromToday(it.due, now) ?? 0;
  const late = d < 0 && !it.done;
  const today = d === 0 && !it.done;
  const icon = type === "recordatorios" ? "bell" : "calendar";
  const label = dayLabel(it.due, now);
  let text: string;
  if (type === "cobros") text = it.done ? "Cobrado" : late ? "Vencido · " + label : "Vence " + label.toLowerCase();
  else text = it.time ? `${label} · ${it.time}` : label;
  const cls = late ? "chip late" : today ? "chip today" : type === "cobros" && it.done ? "chip ok" : "chip";
  return chip(icon, text, cls);
}

function meetingChips(it: Item, now: Date): MetaChip[] {
  const out: MetaChip[] = [];
  if (it.due) {
    const label = dayLabel(it.due, now);
    const today = daysFromToday(it.due, now) === 0 && !it.done;
    out.push(chip("clock", it.time ? `${label} · ${it.time}` : label, today ? "chip today" : "chip"));
  }
  if (it.link) out.push(chip("video", "Videollamada"));
  if (it.people) out.push(chip("users", String(it.people)));
  return out;
}

function routineChips(it: Item, list: List | undefined): MetaChip[] {
  return [
    chip("repeat", it.repeat || "Sin repetir"),
    { kind: "streak", text: `${streak(it.log ?? [])} días` },
    { kind: "week", color: list?.color ?? "" },
  ];
}

function mealChips(it: Item): MetaChip[] {
  const out = [chip("utensils", it.meal || "Comida")];
  if (it.time) out.push(chip("clock", it.time));
  return out;
}

function taskChips(it: Item, type: ListType, now: Date): MetaChip[] {
  const out: MetaChip[] = [];
  const due = dueChip(it, type, now);
  if (due) out.push(due);
  if ((type === "tareas" || type === "trabajos") && it.status === "doing") out.push(chip(null, "En curso", "chip acc"));
  if ((type === "trabajos" || type === "cobros") && it.client) out.push(chip("user", it.client));
  if (type === "economia" && it.cat) out.push(chip("tag", it.cat));
  if (it.prio >= 2) out.push({ kind: "prio", cls: it.prio >= 3 ? "prio p3" : "prio", text: it.prio >= 3 ? "Urgente" : "Alta" });
  const subs = it.subs ?? [];
  if (subs.length > 0) out.push(chip("squareCheck", `${subs.filter((s) => s.done).length}/${subs.length}`));
  const files = it.files ?? [];
  if (files.length > 0) out.push(chip("paperclip", String(files.length)));
  return out;
}

/** The meta line's chips in order: the list chip when asked for, then those of the item's type. */
export function metaChips(it: Item, list: List | undefined, showList: boolean, now: Date = new Date()): MetaChip[] {
  const head: MetaChip[] = showList && list ? [{ kind: "list", text: list.name, color: list.color }] : [];
  const type = list?.type ?? "personalizada";
  switch (type) {
    case "reuniones":
      return head.concat(meetingChips(it, now));
    case "rutinas":
      return head.concat(routineChips(it, list));
    case "alimentacion":
      return head.concat(mealChips(it));
    default:
      return head.concat(taskChips(it, type, now));
  }
}

/** The money figure of cobros and economia items, or null when there is none to show. */
export function amountFigure(it: Item, type: ListType | undefined): { cls: string; text: string } | null {
  if (!it.amount) return null;
  if (type === "cobros") return { cls: "amt", text: formatMoney(it.amount) };
  if (type !== "economia") return null;
  const incoming = it.kind === "in";
  return { cls: incoming ? "amt in" : "amt", text: (incoming ? "+" : "\u2212") + " " + formatMoney(it.amount).slice(2) };
}
