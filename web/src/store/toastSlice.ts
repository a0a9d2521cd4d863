// In-panel notices: at most three, oldest first, each removed by its own timer.
import { makeId } from "../data/ids";
import type { Slice } from "./slice";
import type { StoreActions, Toast } from "./types";

export const TOAST_MS = 4200;
export const TOAST_WITH_ACTIONS_MS = 9000;
const MAX_TOASTS = 3;

export const toastSlice: Slice<Pick<StoreActions, "toast" | "dismissToast">> = (set, get) => ({
  toast: (arg) => {
    const t: Toast = typeof arg === "string" ? { id: makeId("t"), title: arg } : { id: makeId("t"), ...arg };
    set((s) => ({ toasts: [...s.toasts.slice(-(MAX_TOASTS - 1)), t] }));
    const ms = t.actions && t.actions.length > 0 ? TOAST_WITH_ACTIONS_MS : TOAST_MS;
    setTimeout(() => get().dismissToast(t.id), ms);
  },

  dismissToast: (id) => {
    const { toasts } = get();
    if (!toasts.some((t) => t.id === id)) return;
    set({ toasts: toasts.filter((t) => t.id !== id) });
  },
});
