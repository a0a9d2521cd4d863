// What the panel's menus and the tray ask of sync: a run now, and pausing or resuming. The sync
// module fills `syncControls.syncNow` when its scheduler starts; until then a run asked for does
// nothing (a user without sync has nothing to run).
import { useStore } from "../store";

export interface SyncControls {
  /** Runs a sync cycle now; `force` runs it even when nothing changed since the last one. */
  syncNow: (force: boolean) => void;
}

export const syncControls: SyncControls = { syncNow: () => {} };

/** Pauses sync, or resumes it and runs a forced cycle; a toast says which. */
export function pauseOrResumeSync(): void {
  const s = useStore.getState();
  const next = s.toggleSyncPause();
  if (next === "paused") {
    s.toast("Sincronización en pausa");
    return;
  }
  s.toast("Sincronización reanudada");
  syncControls.syncNow(true);
}
