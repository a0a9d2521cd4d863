// Keeps the store's `hidden` in line with the panel's window. Besides the page's own requests,
// the window comes and goes in ways the page is never told of: the program hides it when the
// window manager asks it to close (its close button, Alt+F4), shows it on a second start, and the
// window manager minimises and restores it. The page sees these only as its own visibility (the
// web view marks the page hidden while its window is unmapped or minimised).
//
// The panel's own show and hide requests go through `request`, so the visibility changes they
// cause are not taken for changes from outside: after a visibility change, the page's visibility
// is compared with `hidden` once no request is in flight and none has been answered for
// PRESENCE_SETTLE_MS (a show that follows a hide closely can let the hide's late report through
// first). When they still disagree, the store follows the window (`windowHidden`,
// `windowShown`), and the hide request that follows is not sent while the window is already out
// of sight, so a minimised panel stays minimised rather than leaving the taskbar.
//
// Thread rules: the page's script thread; the caller ends the watch with `stop` when it unmounts.
import type { ReadonlyStore } from "../../store";

export const PRESENCE_SETTLE_MS = 400;

export interface PresenceEnv {
  store: ReadonlyStore;
  /** Whether the page is hidden now (its window unmapped or minimised). */
  pageHidden(): boolean;
  show(focus: boolean): Promise<void>;
  hide(): Promise<void>;
  now(): number;
}

export interface WindowPresence {
  /** Asks for the window the store wants: shown (with or without the focus) or hidden. */
  request(visible: boolean, focus: boolean): void;
  /** The page's visibility changed. */
  visibilityChanged(): void;
  /** Drops a pending comparison; requests still work. */
  stop(): void;
}

export function createWindowPresence(env: PresenceEnv): WindowPresence {
  let inFlight = 0;
  let answeredAt = Number.NEGATIVE_INFINITY;
  let pending = false;
  let timer: ReturnType<typeof setTimeout> | null = null;
  // The store took `hidden` from a window already out of sight: there is nothing to hide.
  let outOfSight = false;

  const arm = (ms: number) => {
    if (timer !== null) clearTimeout(timer);
    timer = setTimeout(compare, ms);
  };

  function compare(): void {
    timer = null;
    if (!pending || inFlight > 0) return; // the last answer re-arms
    const wait = answeredAt + PRESENCE_SETTLE_MS - env.now();
    if (wait > 0) {
      arm(wait);
      return;
    }
    pending = false;
    const s = env.store.getState();
    const hidden = env.pageHidden();
    if (hidden === s.hidden) return;
    if (hidden) {
      // Set first: the request that follows may run inside the store update.
      outOfSight = true;
      s.windowHidden();
      if (!env.store.getState().hidden) outOfSight = false;
    } else {
      s.windowShown();
    }
    // The program's log keeps it: what the window did without the page asking is otherwise unseen.
    console.info(`[vindle] panel: window ${hidden ? "hidden" : "shown"} from outside`);
  }

  return {
    request(visible, focus) {
      const echo = !visible && outOfSight && env.pageHidden();
      outOfSight = false;
      if (echo) return;
      inFlight += 1;
      // No data rides on a show or hide: the native side logs a failure, and the next request
      // (a hover, a shortcut, the tray) asks again.
      (visible ? env.show(focus) : env.hide())
        .catch(() => undefined)
        .finally(() => {
          inFlight -= 1;
          answeredAt = env.now();
          if (pending && inFlight === 0) arm(PRESENCE_SETTLE_MS);
        });
    },

    visibilityChanged() {
      if (!env.pageHidden()) outOfSight = false;
      pending = true;
      arm(PRESENCE_SETTLE_MS);
    },

    stop() {
      pending = false;
      if (timer !== null) clearTimeout(timer);
      timer = null;
    },
  };
}
