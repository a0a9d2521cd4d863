// The detail view as a typed route, and its text form. The store keeps the text form in `view`
// (it is what the island and popup payloads carry); every change goes through the navigation
// actions, which take routes.

export type Route =
  | { kind: "today" }
  | { kind: "notes" }
  | { kind: "tasks" }
  | { kind: "focus" }
  | { kind: "settings" }
  | { kind: "clouds" }
  | { kind: "note"; id: string }
  /** `item` is the item whose detail sheet is open over the list (the store's `taskOpen`). */
  | { kind: "list"; id: string; item?: string };

export type RouteKind = Route["kind"];

const PLAIN = new Set<string>(["today", "notes", "tasks", "focus", "settings", "clouds"]);

/** The text form: "today", "notes", ..., "note:" + id, "list:" + id. */
export function viewKey(route: Route): string {
  if (route.kind === "note" || route.kind === "list") return `${route.kind}:${route.id}`;
  return route.kind;
}

/** The route of a view text (with the open sheet for a list), or null for none or an unknown text. */
export function parseView(view: string | null, taskOpen: string | null = null): Route | null {
  if (view === null) return null;
  if (PLAIN.has(view)) return { kind: view } as Route;
  if (view.startsWith("note:") && view.length > 5) return { kind: "note", id: view.slice(5) };
  if (view.startsWith("list:") && view.length > 5) {
    const id = view.slice(5);
    return taskOpen === null ? { kind: "list", id } : { kind: "list", id, item: taskOpen };
  }
  return null;
}

/** The store change that shows a route (or no view): the only way `view` is written. */
export function viewPatch(to: Route | null): { view: string | null } {
  return { view: to === null ? null : viewKey(to) };
}

export const route = {
  today: { kind: "today" } as Route,
  notes: { kind: "notes" } as Route,
  tasks: { kind: "tasks" } as Route,
  focus: { kind: "focus" } as Route,
  settings: { kind: "settings" } as Route,
  clouds: { kind: "clouds" } as Route,
  note: (id: string): Route => ({ kind: "note", id }),
  list: (id: string, item?: string): Route => (item === undefined ? { kind: "list", id } : { kind: "list", id, item }),
};
