// How the update flow reaches the popup window: the update dialog it opens and the progress it
// reports. The popup's panel side (which keeps the popup's open flag and action table) registers
// its opener here; until it has, the dialog is sent straight to the popup page.
import { emit } from "../bridge";
import { EV } from "../data/floatingMessages";
import type { UpdateProgress, UpdateState } from "../data/floatingMessages";

export interface UpdateDialogInfo {
  state: UpdateState;
  current: string;
  next?: string;
}

export type UpdateDialogOpener = (info: UpdateDialogInfo) => Promise<void>;

let opener: UpdateDialogOpener | null = null;

/** Makes `open` the way the dialog is opened; the returned function undoes it. */
export function registerUpdateDialog(open: UpdateDialogOpener): () => void {
  opener = open;
  return () => {
    if (opener === open) opener = null;
  };
}

function rootIsDark(): boolean {
  return typeof document !== "undefined" && document.documentElement.getAttribute("data-mode") === "dark";
}

/** Opens the update dialog of the popup window; a failure is written to the console only. */
export async function openUpdateDialog(info: UpdateDialogInfo): Promise<void> {
  try {
    if (opener) await opener(info);
    else await emit(EV.popupOpen, { kind: "update", dark: rootIsDark(), state: info.state, current: info.current, next: info.next ?? "" });
  } catch (e) {
    console.error("[vindle] no se pudo abrir el aviso de actualización:", e);
  }
}

/** Tells the popup how the installation goes; a popup that cannot hear it misses nothing else. */
export function sendUpdateProgress(progress: UpdateProgress): void {
  emit(EV.updateProgress, progress).catch(() => undefined);
}
