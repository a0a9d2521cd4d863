// What the panel's menus and the tray ask of sync: a run now, and pausing or resuming. The panel's
// sync runner (views/panel/sync.ts) fills both when its module loads; until then, and in pages
// without sync, they do nothing.

export interface SyncControls {
  /** Runs a sync cycle now; `force` runs it even when nothing changed since the last one. */
  syncNow: (force: boolean) => void;
  /** Pauses sync, or resumes it and runs a forced cycle, with a toast that says which. */
  togglePause: () => void;
}

export const syncControls: SyncControls = { syncNow: () => {}, togglePause: () => {} };

export function pauseOrResumeSync(): void {
  syncControls.togglePause();
}
