import { describe, expect, it } from "vitest";
import { defaultFocus, type FocusState, type Timer } from "../data/focus";
import { addTimer, removeTimer, toggleTimer } from "./timerList";
import { blockEndNotice, breakEndNotice, countBlock, tickOutcome, timerDoneNotice } from "./tick";

const M = 60_000;
const NOW = new Date(2026, 2, 5, 23, 59, 59).getTime();

function timer(over: Partial<Timer> & { id: string }): Timer {
  return { name: "Fideos", total: 8 * M, endAt: NOW + M, left: null, done: false, ...over };
}

describe("countdown timers", () => {
  it("add puts a running timer first, named by its minutes when no name is given", () => {
    const one = addTimer([], { id: "tm1", minutes: 8, name: "  Fideos ", now: NOW });
    const two = addTimer(one, { id: "tm2", minutes: 1.5, name: "   ", now: NOW + 1 });
    const three = addTimer(two, { id: "tm3", minutes: 25, now: NOW + 2 });
    expect(three).toEqual([
      { id: "tm3", name: "Temporizador de 25 min", total: 25 * M, endAt: NOW + 2 + 25 * M, left: null, done: false },
      { id: "tm2", name: "Temporizador de 1.5 min", total: 90_000, endAt: NOW + 1 + 90_000, left: null, done: false },
      { id: "tm1", name: "Fideos", total: 8 * M, endAt: NOW + 8 * M, left: null, done: false },
    ]);
  });

  it.each([0, -1, Number.NaN, Infinity])("add refuses %d minutes", (minutes) => {
    const list = [timer({ id: "a" })];
    expect(addTimer(list, { id: "b", minutes, now: NOW })).toBe(list);
  });

  it("toggle pauses and resumes only the named timer, never a done one", () => {
    const list = [timer({ id: "a", endAt: NOW + 3 * M }), timer({ id: "b", endAt: NOW + M })];
    const paused = toggleTimer(list, "a", NOW);
    expect(paused).toEqual([{ ...list[0], left: 3 * M }, list[1]]);
    expect(toggleTimer(paused, "a", NOW + 60 * M)[0]).toMatchObject({ endAt: NOW + 63 * M, left: null });
    const done = [timer({ id: "d", done: true, left: 0 })];
    expect(toggleTimer(done, "d", NOW)).toBe(done);
    expect(toggleTimer(list, "nope", NOW)).toBe(list);
  });

  it("remove drops the timer, done or not; an unknown id changes nothing", () => {
    const list = [timer({ id: "a" }), timer({ id: "b", done: true, left: 0 })];
    expect(removeTimer(list, "b")).toEqual([list[0]]);
    expect(removeTimer(list, "a")).toEqual([list[1]]);
    expect(removeTimer(list, "x")).toBe(list);
  });
});

describe("tickOutcome", () => {
  const idle = { ...defaultFocus(), taskId: "i1" };

  it("nothing due: the same states and no effects", () => {
    const state = { focus: idle, timers: [timer({ id: "a" }), timer({ id: "p", endAt: NOW - M, left: 4 * M })] };
    expect(tickOutcome(state, NOW)).toEqual({ phaseEnd: null, focus: state.focus, due: [], timers: state.timers });
    const out = tickOutcome(state, NOW);
    expect(out.focus).toBe(state.focus);
    expect(out.timers).toBe(state.timers);
  });

  it.each<[string, Partial<FocusState>, object]>([
    ["a block", { phase: "focus", endAt: NOW - 2 * M, block: 2 }, { kind: "block", long: false, breakMinutes: 5, taskId: "i1", breakRef: { block: 2 } }],
    ["the fourth block", { phase: "focus", endAt: NOW, block: 4 }, { kind: "block", long: true, breakMinutes: 15, taskId: "i1", breakRef: { block: 4 } }],
    ["a break", { phase: "break", endAt: NOW, block: 4 }, { kind: "break" }],
  ])("the end of %s is reported", (_, over, phaseEnd) => {
    expect(tickOutcome({ focus: { ...idle, ...over }, timers: [] }, NOW).phaseEnd).toMatchObject(phaseEnd);
  });

  it("a block is counted under the day of the tick that ends it", () => {
    const ended = tickOutcome({ focus: { ...idle, phase: "focus", endAt: NOW - 3 * 3_600_000 }, timers: [] }, NOW);
    expect(ended.phaseEnd).toMatchObject({ kind: "block", day: "2026-03-05" });
    const tomorrow = tickOutcome({ focus: { ...idle, phase: "focus", endAt: NOW }, timers: [] }, NOW + 1000);
    expect(tomorrow.phaseEnd).toMatchObject({ day: "2026-03-06" });
    expect(countBlock(countBlock({ "2026-03-04": 3 }, "2026-03-05"), "2026-03-05")).toEqual({ "2026-03-04": 3, "2026-03-05": 2 });
  });

  it("timers at or past their end are marked done at 0, newest first; paused and done ones never end", () => {
    const timers = [
      timer({ id: "new", endAt: NOW }),
      timer({ id: "paused", endAt: NOW - M, left: 2 * M }),
      timer({ id: "later", endAt: NOW + 1 }),
      timer({ id: "done", endAt: NOW - M, left: 0, done: true }),
      timer({ id: "old", endAt: NOW - 5 * M }),
    ];
    const out = tickOutcome({ focus: idle, timers }, NOW);
    expect(out.due.map((t) => t.id)).toEqual(["new", "old"]);
    expect(out.due.every((t) => t.done && t.left === 0)).toBe(true);
    expect(out.timers.map((t) => [t.id, t.done, t.left, t.endAt])).toEqual([
      ["new", true, 0, NOW],
      ["paused", false, 2 * M, NOW - M],
      ["later", false, null, NOW + 1],
      ["done", true, 0, NOW - M],
      ["old", true, 0, NOW - 5 * M],
    ]);
    expect(out.timers[1]).toBe(timers[1]);
    expect(tickOutcome({ focus: idle, timers: out.timers }, NOW + 1000).due.map((t) => t.id)).toEqual(["later"]);
  });

  it("a block end and a timer in the same tick are both reported", () => {
    const out = tickOutcome({ focus: { ...idle, phase: "focus", endAt: NOW }, timers: [timer({ id: "a", endAt: NOW })] }, NOW);
    expect(out.phaseEnd?.kind).toBe("block");
    expect(out.due).toHaveLength(1);
  });
});

describe("tick notices", () => {
  it.each([
    ["Leer", 5, "Leer · Ahora 5 min de descanso."],
    [null, 15, "Ahora 15 min de descanso."],
  ])("a block's end with task %j", (task, minutes, body) => {
    expect(blockEndNotice(task, minutes)).toEqual({ title: "¡Terminó el bloque de enfoque!", body, action: "Saltear descanso" });
  });

  it("a break's end and a timer's end", () => {
    expect(breakEndNotice()).toEqual({ title: "Se terminó el descanso", body: "Cuando quieras, empezá el próximo bloque.", action: "Empezar" });
    expect(timerDoneNotice(timer({ id: "a", name: "Té" }))).toEqual({ title: "¡Té!", body: "Terminó el temporizador.", action: "Listo" });
  });
});
