// The panel root's update checks (from the load on, in every stage) and its answer to downloads
// the program could not save. Both stop when the panel root goes away.
import { useEffect } from "react";
import { startUpdater } from "../../update";
import { listenDownloads } from "../settings/downloadFile";

export function useUpdatesAndDownloads(loaded: boolean): void {
  useEffect(() => (loaded ? startUpdater() : undefined), [loaded]);
  useEffect(() => listenDownloads(), []);
}
