// The records of the focus timer and the countdown timers as the store keeps them. The engine that
// runs them lives with the focus tools; the store needs only the shapes and the defaults.

export interface FocusState {
  phase: "idle" | "focus" | "break";
  endAt: number;
  left: number | null;
  len: number;
  brk: number;
  longBrk: number;
  block: number;
  taskId: string | null;
}

export interface Timer {
  id: string;
  name: string;
  total: number;
  endAt: number;
  left: number | null;
  done: boolean;
}

export function defaultFocus(): FocusState {
  return { phase: "idle", endAt: 0, left: null, len: 25, brk: 5, longBrk: 15, block: 1, taskId: null };
}
