// What the welcome and sign-in screens do: one Google sign-in attempt from the button to what was
// found in Drive, cancelling it, and the figures the result screen shows. The outcome of an attempt
// that was cancelled or replaced is ignored; a session such an attempt still completed is signed
// out again, so none is left behind unseen.
import { isNativeShell } from "../../bridge";
import type { AppData } from "../../data/records";
import { keepApart, takeOver } from "./keepApart";
import { useStore } from "../../store";
import { forgetDriveFile, readRemoteData } from "../../sync/driveSync";
import { signInConfigured, signOut } from "../../sync/googleSession";
import { cancelSignIn, signIn } from "../../sync/signIn";
import { failureMessage } from "../../sync/syncOutcome";

export const NOT_CONFIGURED_IN_SHELL =
  "Falta configurar el cliente de Google de Vindle (ver docs/google-cloud.md). Mientras tanto podés usarlo sin cuenta.";
export const NOT_CONFIGURED_IN_BROWSER =
  "El inicio de sesión con Google funciona en la app instalada. En el navegador podés probar Vindle sin cuenta.";

let attempt = 0;

type Counted = Record<string, { deleted?: boolean }>;

const live = (m: Counted) => Object.values(m).filter((r) => r.deleted !== true).length;

/** Whether a Drive document holds anything worth offering: a list or a note not deleted. */
export function holdsData(remote: AppData | null): remote is AppData {
  return remote !== null && (live(remote.lists) > 0 || live(remote.notes) > 0);
}

/** The not-deleted lists, notes and items of a document. */
export function dataCounts(d: AppData): { lists: number; notes: number; items: number } {
  return { lists: live(d.lists), notes: live(d.notes), items: live(d.items) };
}

// Whether the attempt numbered `mine` is still the one the user waits for: not cancelled, not
// replaced by another.
const current = (mine: number) => mine === attempt && useStore.getState().stage === "auth";

/** The sign-in button: signs in, then looks in Drive for data from another machine. */
export async function startSignIn(): Promise<void> {
  if (!signInConfigured) {
    useStore.getState().signInFailed(isNativeShell ? NOT_CONFIGURED_IN_SHELL : NOT_CONFIGURED_IN_BROWSER);
    return;
  }
  const mine = ++attempt;
  useStore.getState().beginSignIn();
  try {
    const account = await signIn();
    // Cancelled after Google answered (the code was being exchanged), or replaced by another attempt.
    if (!current(mine)) {
      await signOut();
      return;
    }
    // Data another account left here is kept apart, never merged into this account's Drive.
    const kept = await keepApart(account).catch(async (e: unknown) => {
      await signOut();
      throw e;
    });
    // Cancelled while that data was written aside: the session goes, the data stays as it was.
    if (!current(mine)) {
      await signOut();
      return;
    }
    takeOver(kept);
    useStore.getState().signInVerifying(account);
    if (kept.told) useStore.getState().toast({ id: "kept-apart", title: kept.told, sticky: true });
    forgetDriveFile();
    // A copy that cannot be read counts as nothing found here: nothing is written over it, and the
    // first sync reads and merges it later. The reason goes to the log.
    const remote = await readRemoteData().catch((e: unknown) => {
      console.warn("[vindle] la copia de Drive no se pudo leer al entrar:", e);
      return null;
    });
    if (mine !== attempt) return;
    useStore.getState().signInFound(holdsData(remote) ? remote : null);
  } catch (e) {
    if (mine === attempt) useStore.getState().signInFailed(failureMessage(e));
  }
}

/**
 * "Cancelar" while the browser is open: the attempt fails with its text and the welcome shows. An
 * attempt that gets further anyway (its code was already being exchanged) is signed out again.
 */
export function cancelWaitingSignIn(): void {
  cancelSignIn();
  useStore.getState().cancelSignIn();
}
