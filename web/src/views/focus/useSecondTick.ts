// The two ways a component follows the page's second tick (secondTick.ts) while `on` holds.
//
// `useSecondDraw` is for what shows a running clock: on each tick it writes the clock's text (and
// the ring's arc, a bar's width) straight into the component's elements, without a render. A
// render on every tick, however small the component, cost the page more than drawing the change
// itself: about a third of what a running focus view spends with the mascot still. The component
// still renders whenever its data change, and after every render the draw runs once more, so the
// elements always show the current time whatever the render compared.
//
// `useSecondTick` re-renders the component instead, for a clock whose value flows on through
// props. The render is committed at once, so the clock is drawn in the frame the tick chose for it.
import { useCallback, useEffect, useLayoutEffect, useReducer, useRef } from "react";
import type { CSSProperties } from "react";
import { flushSync } from "react-dom";
import { onEverySecond } from "./secondTick";

export function useSecondTick(on: boolean): void {
  const [, tick] = useReducer((n: number) => n + 1, 0);
  useEffect(() => (on ? onEverySecond(() => flushSync(tick)) : undefined), [on]);
}

/** Draws `draw` into the element given the returned ref on every tick and after every render. */
export function useSecondDraw<T extends Element>(on: boolean, draw: (el: T, now: number) => void): (el: T | null) => void {
  const element = useRef<T | null>(null);
  const latest = useRef(draw);
  useLayoutEffect(() => {
    latest.current = draw;
    if (element.current) draw(element.current, Date.now());
  });
  useEffect(() => {
    if (!on) return undefined;
    return onEverySecond(() => {
      if (element.current) latest.current(element.current, Date.now());
    });
  }, [on]);
  return useCallback((el: T | null) => {
    element.current = el;
  }, []);
}

/**
 * Lays `el` out now, alone. Two changed boxes waiting for layout at once make WebKit lay out the
 * whole page instead, so each thing a tick changes is laid out as soon as it is written
 * (secondTick.ts).
 */
export function layOutNow(el: Element | null): void {
  if (el instanceof HTMLElement) void el.offsetWidth;
}

/**
 * Sets an element's text when it differs, as React does for an element's one text child: into the
 * text node that is there. Replacing the node instead is a change of the element's children, which
 * WebKit answers by repainting the whole window.
 */
export function drawText(el: Element | null, text: string): void {
  if (!el || el.textContent === text) return;
  const only = el.firstChild;
  if (only && only === el.lastChild && only.nodeType === Node.TEXT_NODE) only.nodeValue = text;
  else el.textContent = text;
  layOutNow(el);
}

/**
 * The style of a clock's box (`.clock-box`): as wide as its text, in the monospaced font's
 * characters. The box's size is set rather than taken from the text, so it can be contained; it
 * changes only when the text's length does, at an hour.
 */
export function clockBoxStyle(text: string): CSSProperties {
  return { "--chars": text.length } as CSSProperties;
}

/** Draws a clock into its `.clock-box`, resizing the box first when the text's length changes. */
export function drawClock(el: HTMLElement | null, text: string): void {
  if (!el) return;
  const chars = String(text.length);
  if (el.style.getPropertyValue("--chars") !== chars) el.style.setProperty("--chars", chars);
  drawText(el, text);
}

/** Sets an attribute when it differs, so an unchanged value is not written again. */
export function drawAttribute(el: Element | null, name: string, value: string): void {
  if (el && el.getAttribute(name) !== value) el.setAttribute(name, value);
}
