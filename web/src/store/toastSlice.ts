// In-panel notices: at most three, oldest first. Each goes away on its own timer (9 s with
// actions, 4.2 s without) unless it is sticky; a notice given an id replaces the one of that id.
import { makeId } from "../data/ids";
import type { Slice } from "./slice";
import type { Toast, ToastInput } from "./types";

export const TOAST_MS = 4200;
export const TOAST_WITH_ACTIONS_MS = 9000;
const MAX_TOASTS = 3;

function withId({ id, ...rest }: Exclude<ToastInput, string>): Toast {
  return { id: id ?? makeId("t"), ...rest };
}

export interface ToastSlice {
  toasts: Toast[];
  toast(arg: ToastInput): void;
  dismissToast(id: string): void;
  /**
   * A button of a toast drawn elsewhere was pressed: the toast goes, then its action at position
   * `k` runs. A toast that is already gone runs nothing.
   */
  runToastAction(id: string, k: number): void;
}

export const toastSlice: Slice<ToastSlice> = (set, get) => ({
  toasts: [],

  toast: (arg) => {
    const t: Toast = typeof arg === "string" ? { id: makeId("t"), title: arg } : withId(arg);
    const { toasts } = get();
    const at = toasts.findIndex((x) => x.id === t.id);
    if (at >= 0) set({ toasts: toasts.map((x, i) => (i === at ? t : x)) });
    else set({ toasts: [...toasts.slice(-(MAX_TOASTS - 1)), t] });
    if (t.sticky) return;
    const ms = t.actions && t.actions.length > 0 ? TOAST_WITH_ACTIONS_MS : TOAST_MS;
    // Only this toast goes: a newer one that took its id has its own timer.
    setTimeout(() => {
      if (get().toasts.includes(t)) get().dismissToast(t.id);
    }, ms);
  },

  dismissToast: (id) => {
    const { toasts } = get();
    if (!toasts.some((t) => t.id === id)) return;
    set({ toasts: toasts.filter((t) => t.id !== id) });
  },

  runToastAction: (id, k) => {
    const t = get().toasts.find((x) => x.id === id);
    if (!t) return;
    get().dismissToast(id);
    t.actions?.[k]?.run();
  },
});
