// The page's one tooltip: any element with a data-tip attribute shows its text after a short
// hover, placed below the element (or above it near the bottom edge) and kept inside the window.
import { useEffect, useRef, useState } from "react";

interface Tip {
  text: string;
  x: number;
  y: number;
  above: boolean;
}

const DELAY_MS = 450;

export function Tooltip() {
  const [tip, setTip] = useState<Tip | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(() => {
    let current: Element | null = null;
    const clear = () => {
      if (timer.current) clearTimeout(timer.current);
      timer.current = null;
      current = null;
      setTip(null);
    };
    const over = (e: PointerEvent) => {
      const el = (e.target as Element | null)?.closest?.("[data-tip]") ?? null;
      if (el === current) return;
      clear();
      if (!el) return;
      current = el;
      timer.current = setTimeout(() => {
        const text = el.getAttribute("data-tip");
        if (!text || !el.isConnected) return;
        const r = el.getBoundingClientRect();
        const above = r.bottom + 40 > window.innerHeight;
        setTip({ text, x: r.left + r.width / 2, y: above ? r.top - 8 : r.bottom + 8, above });
      }, DELAY_MS);
    };
    window.addEventListener("pointerover", over);
    window.addEventListener("pointerdown", clear);
    window.addEventListener("blur", clear);
    return () => {
      window.removeEventListener("pointerover", over);
      window.removeEventListener("pointerdown", clear);
      window.removeEventListener("blur", clear);
      if (timer.current) clearTimeout(timer.current);
    };
  }, []);

  const ref = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const el = ref.current;
    if (!el || !tip) return;
    const w = el.offsetWidth;
    const left = Math.max(6, Math.min(window.innerWidth - w - 6, tip.x - w / 2));
    el.style.left = `${left}px`;
    el.style.top = tip.above ? `${tip.y - el.offsetHeight}px` : `${tip.y}px`;
  }, [tip]);

  if (!tip) return null;
  return (
    <div ref={ref} className="tip" role="tooltip" style={{ left: tip.x, top: tip.y }}>
      {tip.text}
    </div>
  );
}
