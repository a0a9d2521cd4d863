// The focus timer's states and the countdowns' life, driven through the controls and the ticker on
// a store, on a fixed clock.
import { describe, expect, it, vi } from "vitest";
import type { FocusState } from "../data/focus";
import { focusState, M, makeEngine, NOW, TODAY, useFixedClock } from "./testing";
import { runTick } from "./ticker";

useFixedClock();

type Event = "toggle" | "skipBreak" | "stop" | "tick";

describe("the focus state table", () => {
  const running = (phase: "focus" | "break", block = 2, endIn = 10 * M) => focusState({ phase, block, endAt: NOW + endIn, taskId: "i1", len: 50 });
  const paused = (phase: "focus" | "break", block = 2) => focusState({ phase, block, endAt: NOW - 99 * M, left: 7 * M, taskId: "i1", len: 50 });

  it.each<[string, FocusState, Event, Partial<FocusState>, number]>([
    ["idle → a block runs for len", focusState({ block: 3, len: 50 }), "toggle", { phase: "focus", endAt: NOW + 50 * M, left: null, block: 3 }, 0],
    ["a running block pauses with what is left", running("focus"), "toggle", { phase: "focus", left: 10 * M }, 0],
    ["a paused block resumes from now", paused("focus"), "toggle", { phase: "focus", endAt: NOW + 7 * M, left: null }, 0],
    ["a block ends into its short break", running("focus", 2, 0), "tick", { phase: "break", endAt: NOW + 5 * M, left: null, block: 2 }, 1],
    ["the fourth block ends into the long break", running("focus", 4, -3 * M), "tick", { phase: "break", endAt: NOW + 15 * M, block: 4 }, 1],
    ["a running break pauses", running("break"), "toggle", { phase: "break", left: 10 * M }, 0],
    ["a paused break resumes", paused("break"), "toggle", { phase: "break", endAt: NOW + 7 * M, left: null }, 0],
    ["a break ends into the next block, idle", running("break", 2, 0), "tick", { phase: "idle", endAt: 0, left: null, block: 3 }, 0],
    ["the long break ends back at block 1", running("break", 4, 0), "tick", { phase: "idle", block: 1 }, 0],
    ["skipping a running break", running("break", 3), "skipBreak", { phase: "idle", endAt: 0, left: null, block: 4 }, 0],
    ["skipping a paused long break", paused("break", 4), "skipBreak", { phase: "idle", endAt: 0, left: null, block: 1 }, 0],
    ["stopping a running block", running("focus", 3), "stop", { phase: "idle", endAt: 0, left: null, block: 1, len: 50, taskId: "i1" }, 0],
    ["stopping a paused block", paused("focus", 3), "stop", { phase: "idle", block: 1 }, 0],
    ["stopping a running break", running("break", 2), "stop", { phase: "idle", block: 1 }, 0],
    ["stopping a paused break", paused("break", 4), "stop", { phase: "idle", block: 1, len: 50 }, 0],
  ])("%s", (_, from, event, want, logged) => {
    const e = makeEngine();
    e.seed({ focus: from });
    if (event === "tick") runTick(e.env);
    else e.focus[event]();
    expect(e.s().focus).toMatchObject(want);
    expect(e.s().focusLog[TODAY] ?? 0).toBe(logged);
    expect(e.s().dirtyAt).toBe(0);
  });

  it("a paused phase never ends by the ticker, however late", () => {
    const e = makeEngine();
    const f = focusState({ phase: "focus", endAt: NOW - 60 * M, left: 5 * M });
    e.seed({ focus: f });
    runTick(e.env);
    expect(e.s().focus).toBe(f);
  });

  it("pausing with 10 minutes left, waiting and resuming ends 10 minutes after the resume", () => {
    const e = makeEngine();
    e.focus.toggle();
    vi.advanceTimersByTime(15 * M);
    e.focus.toggle();
    expect(e.s().focus.left).toBe(10 * M);
    vi.advanceTimersByTime(3 * 60 * M);
    e.focus.toggle();
    expect(e.s().focus).toMatchObject({ phase: "focus", left: null, endAt: Date.now() + 10 * M });
  });

  it("setLen and setTask: a running block keeps its end; choosing the same value changes nothing", () => {
    const e = makeEngine();
    e.focus.toggle();
    const end = e.s().focus.endAt;
    e.focus.setLen(50);
    e.focus.setTask("i9");
    expect(e.s().focus).toMatchObject({ len: 50, taskId: "i9", endAt: end });
    const before = e.s().focus;
    e.focus.setLen(50);
    e.focus.setTask("i9");
    e.focus.skipBreak();
    expect(e.s().focus).toBe(before);
  });
});

describe("countdown timers on the store", () => {
  it("add, pause, resume, end by the ticker and remove", () => {
    const e = makeEngine();
    e.timers.add(8, "  Fideos ");
    e.timers.add(1.5, "   ");
    const [b, a] = e.s().timers;
    expect([b.name, a.name]).toEqual(["Temporizador de 1.5 min", "Fideos"]);
    expect(a).toMatchObject({ total: 8 * M, endAt: NOW + 8 * M, left: null, done: false });

    vi.advanceTimersByTime(2 * M);
    e.timers.toggle(a.id);
    expect(e.s().timers[1].left).toBe(6 * M);
    vi.advanceTimersByTime(60 * M);
    runTick(e.env);
    expect(e.s().timers[1].done).toBe(false);
    e.timers.toggle(a.id);
    expect(e.s().timers[1]).toMatchObject({ endAt: Date.now() + 6 * M, left: null });

    vi.advanceTimersByTime(6 * M);
    runTick(e.env);
    expect(e.s().timers.map((t) => [t.name, t.done, t.left])).toEqual([
      ["Temporizador de 1.5 min", true, 0],
      ["Fideos", true, 0],
    ]);

    // A done timer is not resumed; it stays until removed.
    const done = e.s().timers;
    e.timers.toggle(a.id);
    e.timers.remove("nope");
    expect(e.s().timers).toBe(done);
    e.timers.remove(b.id);
    expect(e.s().timers.map((t) => t.id)).toEqual([a.id]);
    expect(e.s().dirtyAt).toBe(0);
  });
});
