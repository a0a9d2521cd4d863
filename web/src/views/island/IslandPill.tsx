// The island pill: the mascot and a short text at the top centre of the screen. On a Mac the
// pill wraps the camera notch, so an empty gap sits between the mascot and the text.
import { Mascot } from "../mascot/Mascot";

export interface IslandPillProps {
  os: string;
  mood: string;
  right: string;
  ticking?: boolean;
  brk?: boolean;
  onPointerEnter?: () => void;
  onPointerLeave?: () => void;
  onClick?: () => void;
}

export function IslandPill({ os, mood, right, ticking, brk, onPointerEnter, onPointerLeave, onClick }: IslandPillProps) {
  return (
    <button type="button" className={`island-pill ${os}`} aria-label="Abrir Vindle" onPointerEnter={onPointerEnter}
      onPointerLeave={onPointerLeave} onClick={onClick}>
      <Mascot mood={mood} size={24} follow={false} />
      {os === "mac" && <span className="notch-gap" />}
      <span className={["ip-r", ticking && "tick", brk && "brk"].filter(Boolean).join(" ")}>{right}</span>
    </button>
  );
}
