// The sideways-scrolling strip of list tabs under the top bar: wheel, drag and arrow scrolling,
// with fades and arrows on the sides where more lists hide.
import { useCallback, useEffect, useRef, useState } from "react";
import { route, selectActiveLists, useStore } from "../../store";
import { ListChip } from "../../ui/ListChip";
import { openListModal } from "../../ui/shell";
import { Icon } from "../icons/Icon";

const DRAG_SLOP = 4;
const RECHECK_AFTER_STEP_MS = 350;
const REPEAT_MS = 380;

interface Press {
  id: number;
  x: number;
  left: number;
  dragging: boolean;
}

/** The horizontal distance a wheel event asks for, in pixels. */
export function wheelDelta(e: Pick<WheelEvent, "deltaX" | "deltaY" | "deltaMode">, pageWidth: number): number {
  const d = Math.abs(e.deltaY) > Math.abs(e.deltaX) ? e.deltaY : e.deltaX;
  if (e.deltaMode === 1) return d * 40;
  if (e.deltaMode === 2) return d * pageWidth;
  return d;
}

export function ListTabs({ cur }: { cur: string }) {
  const lists = useStore(selectActiveLists);
  const wrap = useRef<HTMLDivElement>(null);
  const scroller = useRef<HTMLDivElement>(null);
  const press = useRef<Press | null>(null);
  const repeat = useRef<{ dir: number; id: ReturnType<typeof setInterval> } | null>(null);
  const [more, setMore] = useState({ l: false, r: false });

  const recheck = useCallback(() => {
    const el = scroller.current;
    if (!el) return;
    const l = el.scrollLeft > 2;
    const r = el.scrollLeft + el.clientWidth < el.scrollWidth - 2;
    setMore((m) => (m.l === l && m.r === r ? m : { l, r }));
  }, []);

  const stopRepeat = useCallback(() => {
    if (repeat.current) clearInterval(repeat.current.id);
    repeat.current = null;
  }, []);

  const step = useCallback(
    (dir: number) => {
      const el = scroller.current;
      if (!el) return;
      el.scrollBy({ left: dir * Math.max(160, 0.6 * el.clientWidth), behavior: "smooth" });
      setTimeout(recheck, RECHECK_AFTER_STEP_MS);
    },
    [recheck],
  );

  useEffect(() => {
    const el = scroller.current;
    const w = wrap.current;
    if (!el || !w) return;
    recheck();
    const ro = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(recheck);
    ro?.observe(el);
    ro?.observe(w);
    window.addEventListener("resize", recheck);
    const onWheel = (e: WheelEvent) => {
      if (el.scrollWidth <= el.clientWidth + 1) return;
      const d = wheelDelta(e, el.clientWidth);
      if (!d) return;
      e.preventDefault();
      el.scrollLeft += d;
      recheck();
    };
    w.addEventListener("wheel", onWheel, { passive: false });
    // A click that ends a drag must not open the tab under the pointer.
    const swallow = (e: MouseEvent) => {
      if (press.current?.dragging) {
        e.preventDefault();
        e.stopPropagation();
      }
    };
    el.addEventListener("click", swallow, true);
    return () => {
      ro?.disconnect();
      window.removeEventListener("resize", recheck);
      w.removeEventListener("wheel", onWheel);
      el.removeEventListener("click", swallow, true);
      stopRepeat();
    };
  }, [recheck, stopRepeat]);

  useEffect(recheck, [lists.length, recheck]);

  useEffect(() => {
    if (repeat.current && ((repeat.current.dir < 0 && !more.l) || (repeat.current.dir > 0 && !more.r))) stopRepeat();
  }, [more, stopRepeat]);

  useEffect(() => {
    scroller.current
      ?.querySelector(".tb-list.on")
      ?.scrollIntoView?.({ behavior: "smooth", block: "nearest", inline: "nearest" });
  }, [cur]);

  const onPointerDown = (e: React.PointerEvent<HTMLDivElement>) => {
    if (e.button !== 0 || !scroller.current) return;
    press.current = { id: e.pointerId, x: e.clientX, left: scroller.current.scrollLeft, dragging: false };
  };
  const onPointerMove = (e: React.PointerEvent<HTMLDivElement>) => {
    const p = press.current;
    const el = scroller.current;
    if (!p || !el || e.pointerId !== p.id || !(e.buttons & 1)) return;
    const dx = e.clientX - p.x;
    if (!p.dragging && Math.abs(dx) > DRAG_SLOP) {
      p.dragging = true;
      el.setPointerCapture?.(e.pointerId);
      el.classList.add("dragging");
    }
    if (p.dragging) el.scrollLeft = p.left - dx;
  };
  const onPointerEnd = (e: React.PointerEvent<HTMLDivElement>) => {
    const p = press.current;
    const el = scroller.current;
    if (!p || !el || e.pointerId !== p.id) return;
    if (el.hasPointerCapture?.(e.pointerId)) el.releasePointerCapture(e.pointerId);
    el.classList.remove("dragging");
    setTimeout(() => {
      if (press.current === p) press.current = null;
    }, 0);
  };

  const arrow = (dir: number) => ({
    onPointerDown: (e: React.PointerEvent) => {
      if (e.button !== 0) return;
      stopRepeat();
      step(dir);
      repeat.current = { dir, id: setInterval(() => step(dir), REPEAT_MS) };
    },
    onPointerUp: stopRepeat,
    onPointerLeave: stopRepeat,
    onPointerCancel: stopRepeat,
    onKeyDown: (e: React.KeyboardEvent) => {
      if (e.key === "Enter" || e.key === " ") {
        e.preventDefault();
        step(dir);
      }
    },
  });

  const cls = ["tb-lists-wrap", more.l && "more-l", more.r && "more-r"].filter(Boolean).join(" ");
  return (
    <div ref={wrap} className={cls}>
      {more.l && (
        <button type="button" className="tb-arrow l" aria-label="Ver listas anteriores" {...arrow(-1)}>
          <Icon name="chevronLeft" size={16} />
        </button>
      )}
      <div
        ref={scroller}
        className="tb-lists"
        onScroll={recheck}
        onPointerEnter={recheck}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={onPointerEnd}
        onPointerCancel={onPointerEnd}
      >
        {lists.map((l) => (
          <button key={l.id} type="button" draggable={false} className={cur === `list:${l.id}` ? "tb-list on" : "tb-list"}
            onClick={() => useStore.getState().go(route.list(l.id))}>
            <ListChip color={l.color} icon={l.icon} size={12} />
            {l.name}
          </button>
        ))}
        <button type="button" className="tb-list add" aria-label="Nueva lista" data-tip="Nueva lista"
          onClick={() => openListModal()}>
          <Icon name="plus" size={14} />
        </button>
      </div>
      {more.r && (
        <button type="button" className="tb-arrow r" aria-label="Ver más listas" {...arrow(1)}>
          <Icon name="chevronRight" size={16} />
        </button>
      )}
    </div>
  );
}
