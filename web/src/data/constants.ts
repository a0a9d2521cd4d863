// The program's fixed vocabulary: list types, type sets, statuses, list colours and icons, and the
// fixed choices of item fields. Keys and stored values here are part of the stored format (they
// live in the user's data on disk and in Drive): never rename or drop one.

export type ListType =
  | "tareas"
  | "recordatorios"
  | "reuniones"
  | "rutinas"
  | "alimentacion"
  | "trabajos"
  | "cobros"
  | "economia"
  | "personalizada";

export interface TypeInfo {
  name: string;
  icon: string;
  color: string;
  desc: string;
  noun: string;
}

export const TYPES: Readonly<Record<ListType, Readonly<TypeInfo>>> = {
  tareas: { name: "Tareas", icon: "listTodo", color: "violeta", desc: "Estado, prioridad y fecha", noun: "tarea" },
  recordatorios: { name: "Recordatorios", icon: "bell", color: "ambar", desc: "Fecha, hora y aviso", noun: "recordatorio" },
  reuniones: { name: "Reuniones", icon: "video", color: "azul", desc: "Hora, enlace y participantes", noun: "reunión" },
  rutinas: { name: "Rutinas", icon: "repeat", color: "verde", desc: "Repetición y racha", noun: "rutina" },
  alimentacion: { name: "Alimentación", icon: "utensils", color: "naranja", desc: "Comidas del día", noun: "comida" },
  trabajos: { name: "Trabajos", icon: "briefcase", color: "indigo", desc: "Cliente, entrega y estado", noun: "trabajo" },
  cobros: { name: "Cobros", icon: "receipt", color: "turquesa", desc: "Monto, cliente y vencimiento", noun: "cobro" },
  economia: { name: "Economía", icon: "wallet", color: "rosa", desc: "Ingresos, gastos y balance", noun: "movimiento" },
  personalizada: { name: "Personalizada", icon: "sparkles", color: "gris", desc: "Empezá en blanco", noun: "elemento" },
};

/** The types offered as ready-made lists, in the order they are created. */
export const SUGGESTED: readonly ListType[] = [
  "tareas",
  "recordatorios",
  "reuniones",
  "rutinas",
  "alimentacion",
  "trabajos",
  "cobros",
  "economia",
];

/** The types whose items count as tasks (overdue counts, due badges, the focus task picker). */
export const TASKY: readonly ListType[] = ["tareas", "trabajos", "cobros", "economia", "personalizada", "recordatorios"];

/** The types whose list view groups items by status. */
export const STATUS_TYPES: readonly ListType[] = ["tareas", "trabajos", "personalizada"];

export type StatusKey = "todo" | "doing" | "done";

export const STATUS: readonly (readonly [StatusKey, string])[] = [
  ["todo", "Por hacer"],
  ["doing", "En curso"],
  ["done", "Hecho"],
];

export type ColorKey =
  | "violeta"
  | "indigo"
  | "azul"
  | "cian"
  | "turquesa"
  | "verde"
  | "lima"
  | "ambar"
  | "naranja"
  | "rojo"
  | "rosa"
  | "gris";

export const COLORS: Readonly<Record<ColorKey, string>> = {
  violeta: "#8B5CF6",
  indigo: "#6366F1",
  azul: "#3B82F6",
  cian: "#06B6D4",
  turquesa: "#14B8A6",
  verde: "#22C55E",
  lima: "#84CC16",
  ambar: "#F59E0B",
  naranja: "#F97316",
  rojo: "#EF4444",
  rosa: "#EC4899",
  gris: "#94A3B8",
};

export const DARKER: Readonly<Record<ColorKey, string>> = {
  violeta: "#6D28D9",
  indigo: "#4338CA",
  azul: "#1D4ED8",
  cian: "#0E7490",
  turquesa: "#0F766E",
  verde: "#15803D",
  lima: "#4D7C0F",
  ambar: "#B45309",
  naranja: "#C2410C",
  rojo: "#B91C1C",
  rosa: "#BE185D",
  gris: "#475569",
};

/** Icon names offered for lists; the first nine are the type icons in type order. */
export const LIST_ICONS: readonly string[] = [
  "listTodo",
  "bell",
  "video",
  "repeat",
  "utensils",
  "briefcase",
  "receipt",
  "wallet",
  "sparkles",
  "home",
  "heart",
  "dumbbell",
  "book",
  "cart",
  "plane",
  "coffee",
  "gift",
  "target",
  "pill",
  "star",
  "flag",
  "folder",
  "calendar",
  "users",
  "zap",
  "music",
  "gradCap",
  "pieChart",
  "mapPin",
  "tag",
  "fileText",
  "layers",
];

export const ECON_CATS: readonly string[] = [
  "Trabajo",
  "Vivienda",
  "Comida",
  "Servicios",
  "Tarjetas",
  "Transporte",
  "Salud",
  "Ocio",
  "Otros",
];

export const MEALS: readonly string[] = ["Desayuno", "Almuerzo", "Merienda", "Cena", "Colación"];

/** Reminder choices as (stored value, label). */
export const REMIND: readonly (readonly [string, string])[] = [
  ["none", "Sin aviso"],
  ["A la hora", "A la hora"],
  ["10 min antes", "10 min antes"],
  ["1 hora antes", "1 hora antes"],
  ["1 día antes", "1 día antes"],
];

/** Repeat choices as (stored value, label); the value is only shown, nothing re-dates items by it. */
export const REPEAT: readonly (readonly [string, string])[] = [
  ["", "No se repite"],
  ["Diaria", "Diaria"],
  ["Lun, Mié y Vie", "Lun, Mié y Vie"],
  ["Semanal", "Semanal"],
  ["Mensual", "Mensual"],
];

export type ProviderKey = "gdrive" | "onedrive" | "dropbox" | "icloud";

export const PROVIDERS: Readonly<Record<ProviderKey, { readonly name: string }>> = {
  gdrive: { name: "Google Drive" },
  onedrive: { name: "OneDrive" },
  dropbox: { name: "Dropbox" },
  icloud: { name: "iCloud Drive" },
};

/** `hex` is "#" and six hexadecimal digits; channels come out in decimal. */
export function tint(hex: string, alpha: number): string {
  const n = parseInt(hex.slice(1, 7), 16);
  return `rgba(${(n >> 16) & 255},${(n >> 8) & 255},${n & 255},${alpha})`;
}

export interface ColorVars {
  "--c": string;
  "--cdk": string;
  "--cbg": string;
}

function isColorKey(key: string | null | undefined): key is ColorKey {
  return typeof key === "string" && Object.prototype.hasOwnProperty.call(COLORS, key);
}

/** The three custom properties the stylesheet colours list chips with; unknown keys fall back to "gris". */
export function colorVars(key?: string | null): ColorVars {
  const k: ColorKey = isColorKey(key) ? key : "gris";
  return { "--c": COLORS[k], "--cdk": DARKER[k], "--cbg": tint(COLORS[k], 0.18) };
}
