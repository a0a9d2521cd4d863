// The panel page's sync runner and the controls the rest of the panel calls: run now, the pause
// toggle (tray, menus, popover), the settings switch and logout. Only the panel page synchronises.
import { onFocusChanged, osKind } from "../../bridge";
import { useStore } from "../../store";
import { keepDriveOriginal } from "../../sync/driveOriginal";
import { forgetDriveFile, syncCycle } from "../../sync/driveSync";
import { signInConfigured, signOut } from "../../sync/googleSession";
import { createSyncRunner } from "../../sync/syncRunner";
import { syncControls } from "../../ui/syncControls";

// The panel window's focus and the browser's "online" event both mean: worth trying now.
function watchWindow(wake: () => void): () => void {
  let live = true;
  let stopFocus: (() => void) | null = null;
  void onFocusChanged((focused) => {
    if (focused) wake();
  }).then((off) => {
    if (live) stopFocus = off;
    else off();
  });
  window.addEventListener("online", wake);
  return () => {
    live = false;
    stopFocus?.();
    window.removeEventListener("online", wake);
  };
}

const pageSync = createSyncRunner(useStore, {
  cycle: syncCycle,
  keepOriginal: keepDriveOriginal,
  configured: signInConfigured,
  device: osKind,
  signOut,
  forgetDriveFile,
  watchWindow,
});

syncControls.syncNow = (force) => void pageSync.syncNow(force);
syncControls.togglePause = () => pageSync.togglePause();

/** Runs a sync now (or once more after the one in progress); never rejects. */
export const syncNow = (force = false): Promise<void> => pageSync.syncNow(force);

/** The pause toggle: pauses or resumes with a notice; resuming syncs at once. */
export const toggleSyncPause = (): void => pageSync.togglePause();

/** The settings switch "Pausar sincronización": no notice; switching it off syncs at once. */
export const setSyncPaused = (paused: boolean): void => pageSync.setPaused(paused);

/**
 * Logout, as the confirmation asks for it (also through the in-page event "vindle:logout"). A
 * signed-in user's changes are uploaded first; answers false when that failed and nothing changed.
 */
export const logout = (): Promise<boolean> => pageSync.logout();

/** Starts the scheduler; answers its stop function. */
export const startSyncLoop = (): (() => void) => pageSync.startLoop();
