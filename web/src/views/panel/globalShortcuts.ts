// The two system-wide shortcuts: show or hide the panel, and quick capture. Each registration
// replaces every shortcut the program held; registrations run one at a time, in the order asked.
import { registerShortcuts } from "../../bridge";
import type { ToastInput } from "../../store";
import { formatCombo } from "../../ui/text";

export interface ShortcutActions {
  toggle: () => void;
  quick: () => void;
}

/**
 * The map to register: one entry per text, so a text used for both is registered once and opens
 * quick capture. An empty text is not a shortcut and is left out.
 */
export function globalShortcutMap(toggle: string, quick: string, actions: ShortcutActions): Record<string, () => void> {
  const map: Record<string, () => void> = {};
  if (toggle) map[toggle] = actions.toggle;
  if (quick) map[quick] = actions.quick;
  return map;
}

/** The notice for shortcuts another program holds, or null when every one was registered. */
export function shortcutFailureToast(failed: readonly string[]): ToastInput | null {
  if (failed.length === 0) return null;
  return {
    title: "No se pudo usar un atajo",
    body: failed.map((f) => formatCombo(f)).join(", ") + " ya lo usa otra app. Cambialo en Ajustes › Inicio y atajos.",
  };
}

let queue: Promise<unknown> = Promise.resolve();

/** Registers the map after any registration still running; resolves to the texts that failed. */
export function registerGlobalShortcuts(map: Record<string, () => void>): Promise<string[]> {
  const run = queue.then(() => registerShortcuts(map));
  queue = run.catch(() => undefined);
  return run;
}
