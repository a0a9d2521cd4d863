// Subscribing to an event with a stop function that is ready at once: `listen` answers its
// unsubscribe function only later, and a caller may stop before then.
import { listen } from "./platformBridge";

/** Subscribes to `event`; stopping before the subscription is in place undoes it as soon as it is. */
export function subscribe<T = unknown>(event: string, callback: (payload: T) => void): () => void {
  let live = true;
  let off: (() => void) | null = null;
  listen<T>(event, callback).then(
    (u) => {
      if (live) off = u;
      else u();
    },
    (e: unknown) => console.error("[vindle] no se pudo escuchar " + event + ":", e),
  );
  return () => {
    live = false;
    off?.();
    off = null;
  };
}
