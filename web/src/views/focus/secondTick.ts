// The page's one one-second timer for the clocks it shows (the rail's or the navigation's badge,
// the focus ring, the countdown rows). While the page is hidden nothing ticks (nobody sees a clock
// then); on showing, every clock catches up and the ticks resume. The timer engine keeps its own
// timeouts for what is due (phase and countdown ends, reminders), which run whether or not the
// page is shown.
//
// At each tick the clocks change one per frame (ui/ownFrame.ts, shared with the mascots' steps),
// in the order they started listening. Two clocks changed in one frame make WebKit, without a GPU,
// repaint the bounding box of both (most of a 516 x 1400 focus view, every second), although each
// clock sits in a contained box of its own: it is the frame's paint, not a layout, that spans the
// window. One clock per frame repaints that clock's box alone. A listener must draw its change at
// once (the hook below makes React commit it synchronously), or two would still land in one frame.
import { drawInOwnFrame, dropOwnFrame } from "../../ui/ownFrame";

export const SECOND_MS = 1000;

type Listener = () => void;

const listeners = new Set<Listener>();
let interval: ReturnType<typeof setInterval> | null = null;

function pageHidden(): boolean {
  return typeof document !== "undefined" && document.visibilityState === "hidden";
}

function tickAll(): void {
  // A clock still waiting from the last tick draws the current second when its frame comes.
  for (const listener of listeners) drawInOwnFrame(listener, listener);
}

/** Runs the timer exactly while someone listens and the page is shown. */
function settle(): void {
  const wanted = listeners.size > 0 && !pageHidden();
  if (wanted && interval === null) interval = setInterval(tickAll, SECOND_MS);
  if (!wanted && interval !== null) {
    clearInterval(interval);
    interval = null;
    listeners.forEach(dropOwnFrame);
  }
}

function visibilityChanged(): void {
  settle();
  if (interval !== null) tickAll();
}

/** Calls `listener` once a second while the page is shown, until the returned function is called. */
export function onEverySecond(listener: Listener): () => void {
  if (listeners.size === 0 && typeof document !== "undefined") {
    document.addEventListener("visibilitychange", visibilityChanged);
  }
  listeners.add(listener);
  settle();
  return () => {
    if (!listeners.delete(listener)) return;
    dropOwnFrame(listener);
    settle();
    if (listeners.size === 0 && typeof document !== "undefined") {
      document.removeEventListener("visibilitychange", visibilityChanged);
    }
  };
}
