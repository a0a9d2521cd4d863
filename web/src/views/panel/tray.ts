// What the panel does with the tray's menu items and the click on its icon (the "tray" event).
// The program has already shown the panel for every item but "quick"; the `hidden` flag then
// decides whether it stays shown. The reactions hold in every stage, onboarding included.
import { useStore } from "../../store";
import { newNote } from "../../ui/shell";
import { pauseOrResumeSync } from "../../ui/syncControls";
import { openQuickCapture } from "./quickCapture";

export type TrayItem = "toggle" | "quick" | "note" | "pause" | "settings";

const st = () => useStore.getState();

export const trayReactions: Readonly<Record<TrayItem, () => void>> = {
  toggle: () => st().toggleFromTray(),
  quick: () => void openQuickCapture(),
  note: () => {
    st().showExpanded();
    newNote();
  },
  pause: pauseOrResumeSync,
  settings: () => st().showSettingsFromTray(),
};

/** Reacts to one "tray" payload; anything but the five item names is ignored. */
export function onTray(payload: unknown): void {
  if (typeof payload === "string" && Object.prototype.hasOwnProperty.call(trayReactions, payload)) {
    trayReactions[payload as TrayItem]();
  }
}
