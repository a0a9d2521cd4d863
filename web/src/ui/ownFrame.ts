// Changes that must each be drawn in a frame of their own. Without a GPU, WebKit repaints the
// bounding box of everything that changed in one frame: a mascot's step at the top of the rail
// and a clock further down (or two mascots, or two clocks) repaint together a box that spans the
// window, every time they meet. A change given here runs at once when no other was drawn in the
// frame under way, else in a later frame of its own, in the order given; it runs when its frame
// comes, so it draws what is current then. Between changes nothing asks for frames.

/** The changes waiting for a frame, by whose they are, in the order given. */
const waiting = new Map<object, () => void>();
/** The frame request that keeps the last change's frame to itself; null when none is under way. */
let frame: number | null = null;
let drawnAt = 0;
/** A page that is not drawn gets no frames: past this, the last change's frame no longer holds
 * the next one back. */
const STALLED_MS = 1000;

function drawNext(): void {
  frame = null;
  const [owner, change] = waiting.entries().next().value ?? [];
  if (!owner || !change) return;
  waiting.delete(owner);
  // The first callback comes in the frame that draws this change; the second opens the next one.
  // Asked for before the change runs, so a change that throws does not stop the ones after it.
  drawnAt = Date.now();
  frame = requestAnimationFrame(() => {
    frame = requestAnimationFrame(drawNext);
  });
  change();
}

function stopFrames(): void {
  if (frame !== null) cancelAnimationFrame(frame);
  frame = null;
}

/**
 * Runs `change` in a frame where nothing else given here is drawn. While a change of `owner`
 * waits, another is not queued: the waiting one draws what is current when it runs.
 */
export function drawInOwnFrame(owner: object, change: () => void): void {
  if (waiting.has(owner)) return;
  waiting.set(owner, change);
  const now = Date.now();
  if (frame !== null && (now < drawnAt || now - drawnAt >= STALLED_MS)) stopFrames();
  if (frame === null) drawNext();
}

/** Drops the change of `owner` that waits for its frame, if any. */
export function dropOwnFrame(owner: object): void {
  if (!waiting.delete(owner)) return;
  // Nothing left to keep apart (the page was hidden, or what waited went away): stop asking for
  // frames.
  if (waiting.size === 0) stopFrames();
}
