import { describe, expect, it } from "vitest";
import { defaultFocus, type FocusState } from "../data/focus";
import { breakRefOf, setFocusLen, setFocusTask, skipBreak, skipBreakOf, startIfIdle, stopFocus, toggleFocus } from "./focusMachine";
import { tickOutcome } from "./tick";

const M = 60_000;
const NOW = new Date(2026, 2, 5, 10, 0).getTime();

function focus(over: Partial<FocusState> = {}): FocusState {
  return { ...defaultFocus(), taskId: "i1", ...over };
}

const tick = (f: FocusState, now: number) => tickOutcome({ focus: f, timers: [] }, now).focus;

describe("the focus state table", () => {
  // from, event at NOW, to
  it.each<[string, FocusState, (f: FocusState, now: number) => FocusState, Partial<FocusState>]>([
    ["idle, toggle: a block starts", focus({ block: 3 }), toggleFocus, { phase: "focus", endAt: NOW + 25 * M, left: null, block: 3 }],
    ["a running block, toggle: paused with what is left", focus({ phase: "focus", endAt: NOW + 10 * M }), toggleFocus, { phase: "focus", left: 10 * M }],
    ["a paused block, toggle: runs again for what was left", focus({ phase: "focus", endAt: NOW - 50 * M, left: 10 * M }), toggleFocus, { phase: "focus", endAt: NOW + 10 * M, left: null }],
    ["a block at its end, tick: short break from now", focus({ phase: "focus", endAt: NOW - 3000, block: 2 }), tick, { phase: "break", endAt: NOW + 5 * M, left: null, block: 2 }],
    ["the fourth block at its end, tick: long break", focus({ phase: "focus", endAt: NOW, block: 4 }), tick, { phase: "break", endAt: NOW + 15 * M, left: null, block: 4 }],
    ["a running break, toggle: paused", focus({ phase: "break", endAt: NOW + 2 * M, block: 2 }), toggleFocus, { phase: "break", left: 2 * M }],
    ["a paused break, toggle: runs", focus({ phase: "break", endAt: 1, left: 2 * M, block: 2 }), toggleFocus, { phase: "break", endAt: NOW + 2 * M, left: null }],
    ["a break at its end, tick: idle at the next block", focus({ phase: "break", endAt: NOW, block: 2 }), tick, { phase: "idle", endAt: 0, left: null, block: 3 }],
    ["the long break at its end, tick: idle at block 1", focus({ phase: "break", endAt: NOW - 1, block: 4 }), tick, { phase: "idle", endAt: 0, block: 1 }],
    ["a running break, skip: idle at the next block", focus({ phase: "break", endAt: NOW + M, block: 2 }), skipBreak, { phase: "idle", endAt: 0, left: null, block: 3 }],
    ["a paused break, skip", focus({ phase: "break", endAt: 1, left: M, block: 4 }), skipBreak, { phase: "idle", endAt: 0, left: null, block: 1 }],
    ["a running block, stop: idle at block 1", focus({ phase: "focus", endAt: NOW + M, block: 3, len: 50 }), stopFocus, { phase: "idle", endAt: 0, left: null, block: 1, len: 50, taskId: "i1" }],
    ["a paused block, stop", focus({ phase: "focus", endAt: 1, left: M, block: 2 }), stopFocus, { phase: "idle", endAt: 0, left: null, block: 1 }],
    ["a running break, stop", focus({ phase: "break", endAt: NOW + M, block: 4 }), stopFocus, { phase: "idle", endAt: 0, block: 1 }],
    ["a paused break, stop", focus({ phase: "break", endAt: 1, left: M, block: 2 }), stopFocus, { phase: "idle", endAt: 0, left: null, block: 1 }],
  ])("%s", (_, from, event, want) => {
    const before = structuredClone(from);
    const to = event(Object.freeze(from), NOW);
    expect(to).toEqual({ ...from, ...want });
    expect(from).toEqual(before);
  });

  it.each<[string, FocusState]>([
    ["a paused block", focus({ phase: "focus", endAt: NOW - 60 * M, left: 5 * M })],
    ["a paused break", focus({ phase: "break", endAt: NOW - 60 * M, left: 0 })],
    ["a block before its end", focus({ phase: "focus", endAt: NOW + 1 })],
    ["idle", focus()],
  ])("a tick leaves %s alone", (_, f) => {
    expect(tick(f, NOW)).toBe(f);
  });

  it("pausing with 10 minutes left and resuming later ends 10 minutes after the resume", () => {
    const paused = toggleFocus(toggleFocus(focus(), NOW), NOW + 15 * M);
    expect(paused.left).toBe(10 * M);
    const resumed = toggleFocus(paused, NOW + 90 * M);
    expect(resumed.endAt).toBe(NOW + 100 * M);
  });

  it("a whole cycle: four blocks, the long break after the fourth, then block 1 again", () => {
    let f = focus();
    let t = NOW;
    const breaks: number[] = [];
    for (let n = 0; n < 4; n++) {
      f = toggleFocus(f, t);
      t = f.endAt;
      f = tick(f, t);
      breaks.push((f.endAt - t) / M);
      t = f.endAt + 500;
      f = tick(f, t);
    }
    expect(breaks).toEqual([5, 5, 5, 15]);
    expect(f).toMatchObject({ phase: "idle", block: 1 });
  });
});

describe("the other focus controls", () => {
  it("setFocusLen changes the next block's length, not the running block's end", () => {
    const running = toggleFocus(focus(), NOW);
    const changed = setFocusLen(running, 50);
    expect(changed).toMatchObject({ len: 50, endAt: NOW + 25 * M, phase: "focus" });
    expect(toggleFocus(stopFocus(changed), NOW).endAt).toBe(NOW + 50 * M);
  });

  it.each([0, -5, Number.NaN, Infinity])("setFocusLen(%d) is refused", (minutes) => {
    const f = focus();
    expect(setFocusLen(f, minutes)).toBe(f);
  });

  it("setFocusTask sets or clears the task in any phase", () => {
    const running = toggleFocus(focus(), NOW);
    expect(setFocusTask(running, "i9")).toEqual({ ...running, taskId: "i9" });
    expect(setFocusTask(running, null).taskId).toBeNull();
  });

  it.each([
    ["idle", focus({ block: 2 })],
    ["a running block", focus({ phase: "focus", endAt: NOW + M, block: 2 })],
  ])("skipBreak leaves %s alone: there is no break to skip", (_, f) => {
    expect(skipBreak(f)).toBe(f);
  });
});

describe("actions raised with a notice act only on their own phase", () => {
  const brk = focus({ phase: "break", endAt: NOW + 5 * M, block: 2 });
  const ref = breakRefOf(brk);

  it("skipping the notice's break while it is current, running or paused", () => {
    expect(skipBreakOf(brk, ref)).toMatchObject({ phase: "idle", block: 3 });
    expect(skipBreakOf(toggleFocus(brk, NOW), ref)).toMatchObject({ phase: "idle", block: 3 });
  });

  it.each([
    ["the break already ended", skipBreak(brk)],
    ["a block started since", toggleFocus(skipBreak(brk), NOW)],
    ["a later break", focus({ phase: "break", endAt: NOW + 5 * M, block: 3 })],
    ["the timer was stopped", stopFocus(brk)],
  ])("skipping does nothing once %s", (_, now) => {
    expect(skipBreakOf(now, ref)).toBe(now);
  });

  it("starting from a notice starts a block only when idle, never pausing one", () => {
    const idle = focus({ block: 3 });
    expect(startIfIdle(idle, NOW)).toMatchObject({ phase: "focus", endAt: NOW + 25 * M, block: 3 });
    const running = toggleFocus(idle, NOW - M);
    expect(startIfIdle(running, NOW)).toBe(running);
    const paused = toggleFocus(running, NOW);
    expect(startIfIdle(paused, NOW)).toBe(paused);
    expect(startIfIdle(brk, NOW)).toBe(brk);
  });
});
