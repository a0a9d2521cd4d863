// The page's one one-second timer for the clocks it shows (the rail's or the navigation's badge,
// the focus ring, the countdown rows). While the page is hidden nothing ticks (nobody sees a clock
// then); on showing, every clock catches up and the ticks resume. The timer engine keeps its own
// timeouts for what is due (phase and countdown ends, reminders), which run whether or not the
// page is shown.
//
// At each tick every clock changes in the tick's own task, in the order they started listening,
// and is drawn in one frame. Each clock sits in a contained box that WebKit lays out on its own,
// but two such boxes waiting for layout at once make it lay out the whole page instead and, without
// a GPU, repaint the whole window (a 516 x 1400 focus view, every second). So each change is laid
// out as soon as it is written (useSecondTick.ts's layOutNow), and the frame repaints the rectangle
// around the clocks' texts: the ring's arc moves by whole units (FocusRing.tsx), so in most seconds
// it is not in that rectangle. Measured in the focus view (bench/idle.sh), that costs about a tenth
// less than a frame for each clock. A listener must draw its change at once.
export const SECOND_MS = 1000;

type Listener = () => void;

const listeners = new Set<Listener>();
let interval: ReturnType<typeof setInterval> | null = null;

function pageHidden(): boolean {
  return typeof document !== "undefined" && document.visibilityState === "hidden";
}

function tickAll(): void {
  // A clock may stop another (a countdown that ends closes its row): the one that left is skipped.
  for (const listener of [...listeners]) if (listeners.has(listener)) listener();
}

/** Runs the timer exactly while someone listens and the page is shown. */
function settle(): void {
  const wanted = listeners.size > 0 && !pageHidden();
  if (wanted && interval === null) interval = setInterval(tickAll, SECOND_MS);
  if (!wanted && interval !== null) {
    clearInterval(interval);
    interval = null;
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
    settle();
    if (listeners.size === 0 && typeof document !== "undefined") {
      document.removeEventListener("visibilitychange", visibilityChanged);
    }
  };
}
