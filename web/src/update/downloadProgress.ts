// The download's share as the popup is told it: reported in steps of at least 2 %, and at 100 %;
// nothing is reported while the total length is unknown.
import type { DownloadChunk } from "../data/updates";

export const PROGRESS_STEP = 0.02;
// Sums of binary fractions fall a hair short of the step they add up to.
const EPSILON = 1e-9;

export interface ProgressTracker {
  /** Counts one progress event; answers the share to report, or null when there is none. */
  add(event: DownloadChunk): number | null;
}

export function progressTracker(): ProgressTracker {
  let total = 0;
  let received = 0;
  let reported = 0;
  return {
    add({ chunk, total: announced }) {
      if (announced !== null) total = announced;
      received += chunk;
      if (total <= 0) return null;
      const share = Math.min(1, received / total);
      if (share - reported < PROGRESS_STEP - EPSILON && share !== 1) return null;
      reported = share;
      return share;
    },
  };
}
