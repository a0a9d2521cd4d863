// The page's one one-second timer for the clocks it shows (the rail's or the navigation's badge,
// the focus ring, the countdown rows). While the page is hidden nothing ticks (nobody sees a clock
// then); on showing, every clock catches up and the ticks resume. The timer engine keeps its own
// timeouts for what is due (phase and countdown ends, reminders), which run whether or not the
// page is shown.
//
// At each tick the clocks change one per frame, in the order they started listening. Each clock
// sits in a contained box that WebKit lays out on its own, but two such boxes waiting for layout at
// once make it lay out the whole page instead and, without a GPU, repaint the whole window (a
// 516 x 1400 focus view, every second). Laying each clock out as soon as it is written avoids that,
// but the frame then repaints the rectangle around both clocks, which costs more than a frame for
// each. One clock per frame repaints that clock's box alone. A listener must draw its change at
// once (useSecondTick.ts writes it into the page, or commits a render synchronously), or two would
// still land in one frame.
export const SECOND_MS = 1000;

type Listener = () => void;

const listeners = new Set<Listener>();
let interval: ReturnType<typeof setInterval> | null = null;
let frame: number | null = null;

function pageHidden(): boolean {
  return typeof document !== "undefined" && document.visibilityState === "hidden";
}

/** Calls `next` in the frame after the one that draws what was just changed. */
function afterNextFrame(next: () => void): void {
  frame = requestAnimationFrame(() => {
    frame = requestAnimationFrame(() => {
      frame = null;
      next();
    });
  });
}

function stopFrames(): void {
  if (frame !== null) cancelAnimationFrame(frame);
  frame = null;
}

function tickAll(): void {
  stopFrames();
  const due = [...listeners];
  const step = (i: number) => {
    if (i >= due.length) return;
    if (listeners.has(due[i])) due[i]();
    if (i + 1 < due.length) afterNextFrame(() => step(i + 1));
  };
  step(0);
}

/** Runs the timer exactly while someone listens and the page is shown. */
function settle(): void {
  const wanted = listeners.size > 0 && !pageHidden();
  if (wanted && interval === null) interval = setInterval(tickAll, SECOND_MS);
  if (!wanted && interval !== null) {
    clearInterval(interval);
    interval = null;
    stopFrames();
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
