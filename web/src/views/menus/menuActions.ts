// What the entries of the account menu and the add menu do, wherever the menu was drawn (the
// panel's popover or the popup window).
import { QUICK_PAGE_EVENT } from "../../data/floatingMessages";
import type { AccountMenuKey, AddMenuKey } from "../../data/floatingMessages";
import { useStore } from "../../store";
import { newNote, openListModal } from "../../ui/shell";
import { pauseOrResumeSync, syncControls } from "../../ui/syncControls";

/** Asks the panel root to open quick capture. */
export function askQuickCapture(): void {
  window.dispatchEvent(new Event(QUICK_PAGE_EVENT));
}

export const accountMenuActions: Readonly<Record<AccountMenuKey, () => void>> = {
  account: () => useStore.getState().openSettingsTab("account"),
  sync: () => syncControls.syncNow(true),
  pause: pauseOrResumeSync,
  logout: () => useStore.getState().openModal({ type: "logout" }),
};

export const addMenuActions: Readonly<Record<AddMenuKey, () => void>> = {
  note: () => void newNote(),
  task: askQuickCapture,
  list: () => openListModal(),
  quick: askQuickCapture,
};
