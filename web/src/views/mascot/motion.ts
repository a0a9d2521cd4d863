// The mascot's resting motion, breathing and blinking, drawn in steps from one shared timer that
// wakes only when some mascot's next step is due. A CSS animation, even a stepped one, keeps the
// page's frame loop running at display rate for as long as it runs, and the island shows a mascot
// all day. Each step is a frame of the whole window (on a machine without a GPU, with the glass
// behind it), so the steps are few: breathing moves the body by under a pixel at every size the
// program draws it (about 0.3 px on the island, 0.45 px at the largest), so it rests and swells
// once per breath; a blink holds still for most of its cycle and then shuts, half opens and opens.
// Nothing moves, and the timer sleeps, while the page is hidden, the root says `data-still="true"`
// or the system asks for reduced motion.

/** One step of a cycle: from `at` ms into the cycle on, the drawn value is `value`. */
interface Step {
  at: number;
  value: string;
}

interface Cycle {
  ms: number;
  steps: Step[];
}

const BREATH_MS = 3800;
const scale = ([x, y]: number[]) => `scale(${+x.toFixed(4)}, ${+y.toFixed(4)})`;
/** At rest for half a breath, then swollen for the other half. */
export const BREATH: Cycle = {
  ms: BREATH_MS,
  steps: [
    { at: 0, value: scale([1, 1]) },
    { at: BREATH_MS / 2, value: scale([1.012, 0.992]) },
  ],
};

const BLINK_MS = 4600;
const scaleY = ([y]: number[]) => `scaleY(${+y.toFixed(4)})`;
/** Open for 93 % of the cycle, then shut, half open, and open again as the next cycle starts. */
export const BLINK: Cycle = {
  ms: BLINK_MS,
  steps: [
    { at: 0, value: scaleY([1]) },
    { at: BLINK_MS * 0.93, value: scaleY([0.08]) },
    { at: BLINK_MS * 0.965, value: scaleY([0.54]) },
  ],
};

/** The value of a cycle at `t` ms and the time of its next change. */
export function stepAt(cycle: Cycle, t: number): { value: string; next: number } {
  const start = t - (((t % cycle.ms) + cycle.ms) % cycle.ms);
  const pos = t - start;
  let i = 0;
  while (i + 1 < cycle.steps.length && cycle.steps[i + 1].at <= pos) i++;
  const next = i + 1 < cycle.steps.length ? start + cycle.steps[i + 1].at : start + cycle.ms;
  return { value: cycle.steps[i].value, next };
}

interface Moving {
  svg: SVGSVGElement;
  /** Where this mascot's blink stands in its cycle, so mascots never blink together. */
  blinkLead: number;
}

const moving = new Set<Moving>();
let timer: ReturnType<typeof setTimeout> | null = null;
let watching: (() => void) | null = null;

function reducedMotion(): boolean {
  return typeof matchMedia === "function" && matchMedia("(prefers-reduced-motion: reduce)").matches;
}

function moves(): boolean {
  return document.visibilityState !== "hidden" && document.documentElement.dataset.still !== "true" && !reducedMotion();
}

function setTransform(el: Element, value: string): void {
  const style = (el as SVGElement).style;
  if (style.transform !== value) style.transform = value;
}

/** Draws every mascot's current step and sleeps until the next one is due. */
function step(): void {
  if (timer !== null) clearTimeout(timer);
  timer = null;
  const still = !moves();
  const now = Date.now();
  let next = Infinity;
  for (const m of moving) {
    const breath = stepAt(BREATH, now);
    const blink = stepAt(BLINK, now + m.blinkLead);
    m.svg.querySelectorAll(".vdl-whole").forEach((g) => setTransform(g, still ? "" : breath.value));
    m.svg.querySelectorAll(".vdl-blink").forEach((g) => setTransform(g, still ? "" : blink.value));
    next = Math.min(next, breath.next, blink.next - m.blinkLead);
  }
  if (still || next === Infinity) return;
  timer = setTimeout(step, Math.max(0, Math.ceil(next - now)));
}

/** Redraws at once when the page is shown or hidden, or stillness is switched. */
function watch(): () => void {
  const observer = new MutationObserver(step);
  observer.observe(document.documentElement, { attributes: true, attributeFilter: ["data-still"] });
  document.addEventListener("visibilitychange", step);
  const media = typeof matchMedia === "function" ? matchMedia("(prefers-reduced-motion: reduce)") : null;
  media?.addEventListener?.("change", step);
  return () => {
    observer.disconnect();
    document.removeEventListener("visibilitychange", step);
    media?.removeEventListener?.("change", step);
  };
}

/**
 * Breathes and blinks this mascot until the returned function is called; `blinkLead` is how many
 * ms into its blink cycle it starts. The mascot's eyes may be redrawn meanwhile (a mood with
 * closed eyes has none to blink): each step finds them again.
 */
export function animateMascot(svg: SVGSVGElement, blinkLead: number): () => void {
  const m: Moving = { svg, blinkLead };
  moving.add(m);
  watching ??= watch();
  step();
  return () => {
    moving.delete(m);
    if (moving.size > 0) return;
    watching?.();
    watching = null;
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };
}

/** For tests: how many mascots move and whether a step is pending. */
export function motionState(): { count: number; pending: boolean } {
  return { count: moving.size, pending: timer !== null };
}
