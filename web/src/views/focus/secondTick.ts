// The page's one one-second timer for the clocks it shows (the rail's or the navigation's badge,
// the focus ring, the countdown rows). Every clock that runs listens to this one timer, so all of
// them change in the same task and React draws them in one frame: one timer per clock drew a frame
// for each, and two clocks landing in one frame by chance made WebKit lay the whole window out.
// While the page is hidden nothing ticks (nobody sees a clock then); on showing, every clock
// catches up at once and the ticks resume. The timer engine keeps its own timeouts for what is
// due (phase and countdown ends, reminders), which run whether or not the page is shown.
export const SECOND_MS = 1000;

type Listener = () => void;

const listeners = new Set<Listener>();
let interval: ReturnType<typeof setInterval> | null = null;

function pageHidden(): boolean {
  return typeof document !== "undefined" && document.visibilityState === "hidden";
}

function tickAll(): void {
  for (const listener of [...listeners]) listener();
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
