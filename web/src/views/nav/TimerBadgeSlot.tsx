// The running clock's badge as a component of its own: it owns the one-second tick, so only what
// it renders follows the clock, never the navigation around it.
import type { ReactNode } from "react";
import type { TimerBadge } from "./figures";
import { useTimerBadge } from "./hooks";

export function TimerBadgeSlot({ children, none = null }: { children: (badge: TimerBadge) => ReactNode; none?: ReactNode }) {
  const badge = useTimerBadge();
  return <>{badge ? children(badge) : none}</>;
}
