// Saving generated text as a download. The web view decides where it lands (the program saves it
// in the user's download folder under a name that replaces no file); the program then tells the
// page "download-saved" with that name and folder, or "download-failed" with the name it asked for,
// and the page tells the user.
import { subscribe } from "../../bridge";
import { readDownloadFailed, readDownloadSaved, savedNotice } from "../../data/exports";
import { useStore } from "../../store";

/** How long the blob stays reachable for the web view's download after the click. */
export const REVOKE_MS = 2000;

export function downloadFile(name: string, text: string, type: string): void {
  const url = URL.createObjectURL(new Blob([text], { type }));
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), REVOKE_MS);
}

/** Toasts where every download went, or that it could not be saved; returns the stop function. */
export function listenDownloads(): () => void {
  const stopSaved = subscribe("download-saved", (raw) => {
    const saved = readDownloadSaved(raw);
    if (saved) useStore.getState().toast(savedNotice(saved));
  });
  const stopFailed = subscribe("download-failed", (raw) => {
    const name = readDownloadFailed(raw);
    if (name) useStore.getState().toast("No se pudo guardar " + name);
  });
  return () => {
    stopSaved();
    stopFailed();
  };
}
