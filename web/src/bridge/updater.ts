// The framework services the update flow drives: the application's version, the updater (check,
// download with progress, install) and the process restart. Only the panel page calls them, and
// only inside the program; in a plain browser each rejects like any other direct invocation.
import { invoke, listen } from "./platformBridge";

/** What the updater's progress event carries: the bytes since the last event and the total. */
export type UpdaterProgressListener = (payload: unknown) => void;

/** The running program's version text. */
export async function appVersion(): Promise<unknown> {
  return invoke("app.version");
}

/** Asks the update server for a newer version: null, or the offer as the service answers it. */
export async function updaterCheck(timeoutMs: number): Promise<unknown> {
  return invoke("updater.check", { timeoutMs });
}

/**
 * Downloads and verifies the offered package; `onProgress` gets each raw progress payload while
 * the download runs (the listener is in place before the download starts and gone when it ends).
 */
export async function updaterDownload(onProgress: UpdaterProgressListener): Promise<void> {
  const off = await listen("updater:progress", onProgress);
  try {
    await invoke("updater.download");
  } finally {
    off();
  }
}

/** Replaces the executable with the verified package. */
export async function updaterInstall(): Promise<void> {
  await invoke("updater.install");
}

/** Starts the program's file again; the answer never comes when it works. */
export async function processRestart(): Promise<void> {
  await invoke("process.restart");
}
