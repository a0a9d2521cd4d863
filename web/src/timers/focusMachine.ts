// The focus timer's state table as pure functions from one `FocusState` to the next. Each returns
// its argument itself when nothing changes, so a caller can skip a store change that would do
// nothing. The current time is an argument; nothing here reads the clock.
//
// Actions raised with a notice (the buttons of a toast) must act only on the phase they were raised
// for: `skipBreakOf` and `startIfIdle` are their guarded forms.
import { defaultFocus, type FocusState } from "../data/focus";
import { MINUTE_MS } from "./clock";

/** The block that follows `block` in the cycle of four. */
export function nextBlock(block: number): number {
  return block >= 4 ? 1 : block + 1;
}

/** Starts a block when idle, else pauses a running phase or resumes a paused one. */
export function toggleFocus(f: FocusState, now: number): FocusState {
  if (f.phase === "idle") return { ...f, phase: "focus", endAt: now + f.len * MINUTE_MS, left: null };
  if (f.left !== null) return { ...f, endAt: now + f.left, left: null };
  return { ...f, left: Math.max(0, f.endAt - now) };
}

/** Back to idle at block 1, keeping the lengths and the task; the stopped block is not counted. */
export function stopFocus(f: FocusState): FocusState {
  return { ...defaultFocus(), len: f.len, brk: f.brk, longBrk: f.longBrk, taskId: f.taskId };
}

/** Ends a break (running or paused) and moves to the next block, which does not start by itself. */
export function skipBreak(f: FocusState): FocusState {
  if (f.phase !== "break") return f;
  return { ...f, phase: "idle", endAt: 0, left: null, block: nextBlock(f.block) };
}

/** The block length for the next block; a running or paused phase keeps its end. */
export function setFocusLen(f: FocusState, minutes: number): FocusState {
  if (!Number.isFinite(minutes) || minutes <= 0 || minutes === f.len) return f;
  return { ...f, len: minutes };
}

export function setFocusTask(f: FocusState, taskId: string | null): FocusState {
  return taskId === f.taskId ? f : { ...f, taskId };
}

/**
 * The end of the current phase, measured at `now`: a block gives way to its break (the long one
 * after the fourth block), timed from `now`; a break gives way to idle at the next block.
 */
export function endPhase(f: FocusState, now: number): FocusState {
  if (f.phase === "focus") {
    const minutes = f.block >= 4 ? f.longBrk : f.brk;
    return { ...f, phase: "break", endAt: now + minutes * MINUTE_MS, left: null };
  }
  if (f.phase === "break") return { ...f, phase: "idle", endAt: 0, left: null, block: nextBlock(f.block) };
  return f;
}

/**
 * Names one break: the block it follows. A break for the same block cannot come back before a
 * whole block has run again, so a notice raised with a break can tell whether it is still current.
 */
export interface BreakRef {
  block: number;
}

export function breakRefOf(f: FocusState): BreakRef {
  return { block: f.block };
}

export function isCurrentBreak(f: FocusState, ref: BreakRef): boolean {
  return f.phase === "break" && f.block === ref.block;
}

/** `skipBreak` only while the break named by `ref` is still the current phase. */
export function skipBreakOf(f: FocusState, ref: BreakRef): FocusState {
  return isCurrentBreak(f, ref) ? skipBreak(f) : f;
}

/** Starts a block only when nothing runs or is paused; never pauses. */
export function startIfIdle(f: FocusState, now: number): FocusState {
  return f.phase === "idle" ? toggleFocus(f, now) : f;
}
