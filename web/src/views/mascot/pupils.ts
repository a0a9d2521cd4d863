// One pointer tracker shared by every mascot that follows the pointer: a single passive window
// listener and at most one frame of work per display frame, however many mascots are mounted.
// Pupils move by style transforms only; React never re-renders for a pointer move.

/** Where a mascot's pupils point, in drawing units around their resting offset. */
export function pupilOffset(
  box: { left: number; top: number; width: number; height: number },
  pointer: { x: number; y: number },
): { x: number; y: number } {
  const dx = pointer.x - (box.left + box.width / 2);
  const dy = pointer.y - (box.top + box.height * 0.42);
  const d = Math.hypot(dx, dy) || 1;
  const k = Math.min(1, d / 400);
  return { x: (dx / d) * 14 * k, y: (dy / d) * 22 * k };
}

const tracked = new Set<SVGSVGElement>();
let pointer: { x: number; y: number } | null = null;
let pending = false;
let listening = false;

function update(): void {
  pending = false;
  if (!pointer) return;
  for (const svg of tracked) {
    const box = svg.getBoundingClientRect();
    if (box.width === 0) continue;
    const off = pupilOffset(box, pointer);
    svg.querySelectorAll<SVGGElement>(".vdl-pupil").forEach((g) => {
      const lx = Number(g.dataset.lx ?? 0);
      const ly = Number(g.dataset.ly ?? 0);
      g.style.transform = `translate(${lx + off.x}px, ${ly + off.y}px)`;
    });
  }
}

function onMove(e: PointerEvent): void {
  pointer = { x: e.clientX, y: e.clientY };
  if (pending) return;
  pending = true;
  requestAnimationFrame(update);
}

/** Starts following the pointer with this mascot; the returned function stops it. */
export function trackPupils(svg: SVGSVGElement): () => void {
  tracked.add(svg);
  if (!listening) {
    listening = true;
    window.addEventListener("pointermove", onMove, { passive: true });
  }
  return () => {
    tracked.delete(svg);
    if (tracked.size === 0 && listening) {
      listening = false;
      window.removeEventListener("pointermove", onMove);
    }
  };
}

/** How many mascots follow the pointer now and whether the window listener is in place. */
export function trackerState(): { count: number; listening: boolean } {
  return { count: tracked.size, listening };
}
