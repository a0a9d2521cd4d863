// How the update flow reaches the popup window: the update dialog it opens and the progress it
// reports. The popup's panel side (which keeps the popup's open flag and action table) registers
// how the dialog is opened while it hears the popup; without it there is no popup to open.
import { emit } from "../bridge";
import { EV } from "../data/floatingMessages";
import type { UpdateProgress, UpdateState } from "../data/floatingMessages";
import type { UpdateFailure } from "../data/updateFailure";

export interface UpdateDialogInfo {
  state: UpdateState;
  current: string;
  next?: string;
  /** Why a check failed (state "check-error"). */
  failure?: UpdateFailure;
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

/** Opens the update dialog of the popup window; a failure is written to the console only. */
export async function openUpdateDialog(info: UpdateDialogInfo): Promise<void> {
  if (!opener) return;
  try {
    await opener(info);
  } catch (e) {
    console.error("[vindle] no se pudo abrir el aviso de actualización:", e);
  }
}

/** Tells the popup how the installation goes. */
export function sendUpdateProgress(progress: UpdateProgress): void {
  // Only a progress step is lost: the next step, and the install's outcome, are sent on their own.
  emit(EV.updateProgress, progress).catch((e: unknown) => console.warn("[vindle] progreso de la actualización no enviado:", e));
}
