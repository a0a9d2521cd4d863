// The item sheet's fixed knowledge: which property rows each list type shows, in which order, and
// how the number fields turn typed text into stored values (never NaN, always in range). The
// money amount has a text field of its own (AmountField).
import type { ListType } from "../../data/constants";

export type PropKey =
  | "status"
  | "due"
  | "time"
  | "prio"
  | "amount"
  | "client"
  | "kind"
  | "cat"
  | "link"
  | "people"
  | "meal"
  | "remind"
  | "repeat"
  | "goal"
  | "nudge"
  | "week";

// Each row with the list types that show it; `null` means every type. The order is the sheet's.
const ROWS: readonly (readonly [PropKey, readonly ListType[] | null])[] = [
  ["status", null],
  ["due", null],
  ["time", ["reuniones", "recordatorios", "alimentacion", "tareas", "trabajos"]],
  ["prio", ["tareas", "trabajos", "personalizada"]],
  ["amount", ["cobros", "economia"]],
  ["client", ["cobros", "trabajos"]],
  ["kind", ["economia"]],
  ["cat", ["economia"]],
  ["link", ["reuniones"]],
  ["people", ["reuniones"]],
  ["meal", ["alimentacion"]],
  ["remind", ["recordatorios", "reuniones", "tareas", "cobros", "trabajos"]],
  ["repeat", ["rutinas", "recordatorios", "tareas"]],
  ["goal", ["rutinas"]],
  ["nudge", ["rutinas"]],
  ["week", ["rutinas"]],
];

/** The property rows of an item of a list of this type, in the order the sheet shows them. */
export function sheetRows(type: ListType): PropKey[] {
  return ROWS.filter(([, types]) => types === null || types.includes(type)).map(([key]) => key);
}

export const GOAL_MIN = 1;
export const GOAL_MAX = 500;

/** The daily goal typed into its field: 1 when empty, 0 or not a number, else kept to 1..500. */
export function goalFromInput(text: string): number {
  const n = Number(text);
  if (text.trim() === "" || !Number.isFinite(n) || n === 0) return GOAL_MIN;
  return Math.min(GOAL_MAX, Math.max(GOAL_MIN, n));
}

/** A participant count typed into its field: a whole number of at least 0 (0 when empty). */
export function peopleFromInput(text: string): number {
  const n = Number(text);
  return text.trim() === "" || !Number.isFinite(n) ? 0 : Math.max(0, Math.round(n));
}

/** The hour choices between habit nudges, as (value, label). */
export const NUDGE_CHOICES: readonly (readonly [string, string])[] = [
  ["0", "Sin aviso"],
  ["1", "Cada 1 hora"],
  ["2", "Cada 2 horas"],
  ["3", "Cada 3 horas"],
  ["4", "Cada 4 horas"],
];
