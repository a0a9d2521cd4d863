// Saving generated text as a download. The web view decides where it lands (the program saves it
// in the user's download folder); when the program cannot save it, the page hears
// "download-failed" with the name and tells the user.
import { subscribe } from "../../bridge";
import { readDownloadFailed } from "../../data/exports";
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

/** Toasts every download the program could not save; returns the stop function. */
export function listenDownloadFailures(): () => void {
  return subscribe("download-failed", (raw) => {
    const name = readDownloadFailed(raw);
    if (name) useStore.getState().toast("No se pudo guardar " + name);
  });
}
