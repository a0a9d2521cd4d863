// The running clock's badge as a component of its own: it draws the one-second tick into the
// element its caller gives the clock ref, so nothing around the badge follows the clock.
import type { ReactNode } from "react";
import { useStore } from "../../store";
import { drawAttribute, drawClock, useSecondDraw } from "../focus/useSecondTick";
import { somethingRuns, timerBadge } from "./figures";
import type { TimerBadge } from "./figures";
import { selectFocus, selectTimers } from "./hooks";

/** Writes the badge into its element: the clock, and the tip where the element shows one. */
function drawBadge(el: HTMLElement, badge: TimerBadge): void {
  drawClock(el, badge.text);
  if (el.hasAttribute("data-tip")) drawAttribute(el, "data-tip", badge.label);
}

export function TimerBadgeSlot({
  children,
  none = null,
}: {
  /** Renders the badge; `clock` goes on the element that shows `badge.text` (and `badge.label` as its tip). */
  children: (badge: TimerBadge, clock: (el: HTMLElement | null) => void) => ReactNode;
  none?: ReactNode;
}) {
  const focus = useStore(selectFocus);
  const timers = useStore(selectTimers);
  const clock = useSecondDraw<HTMLElement>(somethingRuns(focus, timers), (el, now) => {
    const badge = timerBadge(focus, timers, now);
    if (badge) drawBadge(el, badge);
  });
  const badge = timerBadge(focus, timers, Date.now());
  return <>{badge ? children(badge, clock) : none}</>;
}
