// The in-panel popover: a small menu beside the element that opened it, measured before its first
// paint and kept inside the window. A press anywhere outside it closes it. It is drawn at the
// page's top level, so the panel's own positioning never shifts it.
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { createPortal } from "react-dom";
import { useStore } from "../../store";
import { popoverPosition } from "./popoverPlacement";
import { PopoverRows } from "./PopoverMenus";

export function Popover() {
  const pop = useStore((s) => s.pop);
  const box = useRef<HTMLDivElement>(null);
  const [pos, setPos] = useState<{ left: number; top: number } | null>(null);

  useLayoutEffect(() => {
    const el = box.current;
    if (!pop || !el) {
      setPos(null);
      return;
    }
    const r = el.getBoundingClientRect();
    setPos(popoverPosition(pop, r, { width: window.innerWidth, height: window.innerHeight }));
  }, [pop]);

  // Armed only after the press that opened the popover has finished.
  useEffect(() => {
    if (!pop) return;
    const onPress = (e: MouseEvent) => {
      if (!box.current?.contains(e.target as Node)) useStore.getState().closePopover();
    };
    const arm = setTimeout(() => document.addEventListener("mousedown", onPress), 0);
    return () => {
      clearTimeout(arm);
      document.removeEventListener("mousedown", onPress);
    };
  }, [pop]);

  if (!pop) return null;
  const style = pos ? { left: pos.left, top: pos.top } : { left: pop.x, top: pop.y, visibility: "hidden" as const };
  return createPortal(
    <div ref={box} className="pop anim" role="menu" style={style}>
      <PopoverRows pop={pop} />
    </div>,
    document.body,
  );
}
