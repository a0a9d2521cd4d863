// The `updatedAt` a changed record gets. Merges keep the greater stamp, so a plain wall-clock stamp
// from a machine whose clock is behind would lose to the version it was made on top of. A change
// therefore always stamps later than the version it replaces; the random part keeps two devices
// that edit the same version from producing equal stamps, which the merge could never reconcile
// (each side keeps its own record on a tie).
import { randomInt } from "./ids";

export function nextStamp(previous: unknown, now: number): number {
  if (typeof previous !== "number" || !Number.isFinite(previous) || now > previous) return now;
  return previous + 1 + randomInt(999);
}
