// The ticker on a store with a fixed clock: what a block end, a break end and ended countdowns do,
// in which order, once; what the notices' buttons do later; and that a quiet tick changes nothing.
import { describe, expect, it, vi } from "vitest";
import { byId, makeItem, makeList } from "../views/testing/fixtures";
import { focusState, M, makeEngine, NOW, timer, TODAY, useFixedClock } from "./testing";
import { MAX_TICK_WAIT_MS, runTick, startFocusTicker } from "./ticker";

useFixedClock();

function withTask(e: ReturnType<typeof makeEngine>) {
  e.seed({ data: { folders: {}, lists: byId(makeList({ id: "l1" })), items: byId(makeItem({ id: "i1", listId: "l1", title: "Informe" })), notes: {} } });
}

describe("a block ends", () => {
  it("counts the block, shows the panel, celebrates, chimes and offers to skip the break", () => {
    const e = makeEngine();
    withTask(e);
    e.seed({ hidden: true, focusLog: { [TODAY]: 2, "2026-03-04": 5 }, focus: focusState({ phase: "focus", block: 2, endAt: NOW, taskId: "i1" }) });
    runTick(e.env);
    expect(e.s()).toMatchObject({
      hidden: false,
      focusLog: { [TODAY]: 3, "2026-03-04": 5 },
      focus: { phase: "break", endAt: NOW + 5 * M, left: null, block: 2 },
      moodFlash: { mood: "festeja", until: NOW + 4000 },
    });
    expect(e.chime.mock.calls).toEqual([["fin"]]);
    expect(e.s().toasts).toMatchObject([
      { title: "¡Terminó el bloque de enfoque!", body: "Informe · Ahora 5 min de descanso.", actions: [{ label: "Saltear descanso" }] },
    ]);
  });

  it("after the fourth block the break is the long one; after it the cycle starts again", () => {
    const e = makeEngine();
    e.seed({ focus: focusState({ phase: "focus", block: 4, endAt: NOW - 1, taskId: "gone" }) });
    runTick(e.env);
    expect(e.s().focus).toMatchObject({ phase: "break", block: 4, endAt: NOW + 15 * M });
    expect(e.s().toasts[0].body).toBe("Ahora 15 min de descanso.");
    vi.advanceTimersByTime(15 * M);
    runTick(e.env);
    expect(e.s().focus).toMatchObject({ phase: "idle", block: 1 });
  });

  it("a block that ended while the program was closed ends at the first tick, counted on that day", () => {
    const e = makeEngine();
    const lastNight = new Date(2026, 2, 4, 23, 40).getTime();
    e.seed({ focus: focusState({ phase: "focus", endAt: lastNight }), timers: [timer({ id: "tm1", name: "Horno", endAt: lastNight })] });
    const stop = startFocusTicker(e.env);
    stop();
    expect(e.s().focusLog).toEqual({ [TODAY]: 1 });
    expect(e.s().focus).toMatchObject({ phase: "break", endAt: NOW + 5 * M });
    expect(e.s().timers[0]).toMatchObject({ done: true, left: 0 });
    expect(e.toastTitles()).toEqual(["¡Terminó el bloque de enfoque!", "¡Horno!"]);
  });
});

describe("a break ends", () => {
  it("waits for the next block without showing the panel", () => {
    const e = makeEngine();
    e.seed({ hidden: true, focus: focusState({ phase: "break", block: 3, endAt: NOW }) });
    runTick(e.env);
    expect(e.s()).toMatchObject({ hidden: true, focus: { phase: "idle", block: 4, endAt: 0 }, moodFlash: { mood: "aviso", until: NOW + 3000 } });
    expect(e.chime.mock.calls).toEqual([["aviso"]]);
    expect(e.s().toasts).toMatchObject([{ title: "Se terminó el descanso", body: "Cuando quieras, empezá el próximo bloque.", actions: [{ label: "Empezar" }] }]);
  });
});

describe("countdowns end", () => {
  it("two in the same tick: one chime, two notices in list order, and Listo removes only its own", () => {
    const e = makeEngine();
    e.seed({ hidden: true, timers: [timer({ id: "a", name: "Té", endAt: NOW - 500 }), timer({ id: "b", name: "Horno", endAt: NOW }), timer({ id: "c", endAt: NOW + M })] });
    runTick(e.env);
    expect(e.s().hidden).toBe(false);
    expect(e.s().timers.map((t) => t.done)).toEqual([true, true, false]);
    expect(e.chime).toHaveBeenCalledTimes(1);
    expect(e.s().toasts).toMatchObject([
      { title: "¡Té!", body: "Terminó el temporizador.", actions: [{ label: "Listo" }] },
      { title: "¡Horno!", body: "Terminó el temporizador.", actions: [{ label: "Listo" }] },
    ]);
    e.button("¡Horno!")();
    expect(e.s().timers.map((t) => t.id)).toEqual(["a", "c"]);
  });

  it("with a block end in the same tick the block comes first and the timers' mood stays", () => {
    const e = makeEngine();
    e.seed({ focus: focusState({ phase: "focus", endAt: NOW }), timers: [timer({ id: "a", name: "Té", endAt: NOW })] });
    runTick(e.env);
    expect(e.chime.mock.calls).toEqual([["fin"], ["aviso"]]);
    expect(e.toastTitles()).toEqual(["¡Terminó el bloque de enfoque!", "¡Té!"]);
    expect(e.s().moodFlash).toEqual({ mood: "aviso", until: NOW + 3000 });
  });

  it("two that end three seconds apart each flash the mood in full; the flash clears once it is over", () => {
    const e = makeEngine();
    e.seed({ timers: [timer({ id: "a", endAt: NOW }), timer({ id: "b", endAt: NOW + 3000 })] });
    const stop = startFocusTicker(e.env);
    vi.advanceTimersByTime(3000);
    expect(e.s().moodFlash).toEqual({ mood: "aviso", until: NOW + 6000 });
    vi.advanceTimersByTime(3000);
    expect(e.s().moodFlash).not.toBeNull();
    vi.advanceTimersByTime(1000);
    expect(e.s().moodFlash).toBeNull();
    stop();
  });
});

describe("sound off", () => {
  it("every effect happens except the chimes", () => {
    const e = makeEngine();
    e.sound(false);
    e.seed({ hidden: true, focus: focusState({ phase: "focus", endAt: NOW }), timers: [timer({ id: "a", endAt: NOW })] });
    runTick(e.env);
    expect(e.chime).not.toHaveBeenCalled();
    expect(e.s()).toMatchObject({ hidden: false, focusLog: { [TODAY]: 1 }, moodFlash: { mood: "aviso" } });
    expect(e.s().toasts).toHaveLength(2);
  });
});

describe("notices act only on the state they were raised for", () => {
  function afterBlockEnd() {
    const e = makeEngine();
    e.seed({ focus: focusState({ phase: "focus", block: 2, endAt: NOW }) });
    runTick(e.env);
    return e;
  }

  it("Saltear descanso skips its own break, paused or not", () => {
    const e = afterBlockEnd();
    e.focus.toggle();
    e.button("¡Terminó el bloque de enfoque!")();
    expect(e.s().focus).toMatchObject({ phase: "idle", block: 3, left: null });
  });

  it.each([
    ["the break was skipped and the next block started", (e: ReturnType<typeof makeEngine>) => (e.focus.skipBreak(), e.focus.toggle())],
    ["the timer was stopped and a new cycle reached another break", (e: ReturnType<typeof makeEngine>) => {
      e.focus.stop();
      e.focus.toggle();
      vi.advanceTimersByTime(25 * M);
      runTick(e.env);
    }],
  ])("Saltear descanso does nothing once %s", (_, meanwhile) => {
    const e = afterBlockEnd();
    const skip = e.button("¡Terminó el bloque de enfoque!");
    meanwhile(e);
    const before = e.s().focus;
    skip();
    expect(e.s().focus).toBe(before);
  });

  it("Empezar starts the next block when idle, and never pauses one already running", () => {
    const e = makeEngine();
    e.seed({ focus: focusState({ phase: "break", block: 1, endAt: NOW }) });
    runTick(e.env);
    const start = e.button("Se terminó el descanso");
    e.focus.toggle();
    const running = e.s().focus;
    start();
    expect(e.s().focus).toBe(running);
    e.focus.stop();
    start();
    expect(e.s().focus).toMatchObject({ phase: "focus", block: 1, endAt: NOW + 25 * M, left: null });
  });
});

describe("a quiet tick", () => {
  it("changes nothing in the store while clocks run and nothing ends", () => {
    const e = makeEngine();
    e.seed({ focus: focusState({ phase: "focus", endAt: NOW + 10 * M }), timers: [timer({ id: "a", endAt: NOW + M }), timer({ id: "p", endAt: NOW - M, left: M })] });
    const changes = vi.fn();
    const off = e.store.subscribe(changes);
    const stop = startFocusTicker(e.env);
    vi.advanceTimersByTime(59_000);
    stop();
    off();
    expect(changes).not.toHaveBeenCalled();
    expect(e.chime).not.toHaveBeenCalled();
  });

  it("stops ticking once stopped", () => {
    const e = makeEngine();
    e.seed({ timers: [timer({ id: "a", endAt: NOW + 2000 })] });
    startFocusTicker(e.env)();
    vi.advanceTimersByTime(5000);
    expect(e.s().timers[0].done).toBe(false);
  });
});

describe("when the ticker wakes", () => {
  /** The engine with a clock that counts how often the ticker reads it: a wake reads it twice. */
  function counted() {
    const e = makeEngine();
    const reads = vi.fn(() => Date.now());
    const env = { ...e.env, now: reads };
    return { e, env, ticks: () => reads.mock.calls.length };
  }

  it("never while nothing runs, nor while everything is paused", () => {
    const { e, env, ticks } = counted();
    e.seed({ timers: [timer({ id: "p", endAt: NOW - M, left: M })], focus: focusState({ phase: "focus", endAt: NOW - M, left: 5 * M }) });
    const stop = startFocusTicker(env);
    const first = ticks();
    vi.advanceTimersByTime(30 * M);
    expect(ticks()).toBe(first);
    expect(vi.getTimerCount()).toBe(0);
    stop();
  });

  it("ends a block at its end time, waking rarely before it", () => {
    const { e, env, ticks } = counted();
    e.seed({ focus: focusState({ phase: "focus", endAt: NOW + 10 * M + 500 }) });
    const stop = startFocusTicker(env);
    vi.advanceTimersByTime(10 * M + 499);
    expect(e.s().focus.phase).toBe("focus");
    // A wake at most every MAX_TICK_WAIT_MS (a one-second ticker would read the clock 600 times).
    expect(ticks()).toBeLessThanOrEqual(2 * (2 + (10 * M) / MAX_TICK_WAIT_MS));
    vi.advanceTimersByTime(1);
    expect(e.s().focus).toMatchObject({ phase: "break", endAt: NOW + 10 * M + 500 + 5 * M });
    stop();
  });

  // The log tells why an ended countdown showed the panel when it did.
  it.each([
    ["ended before the start", -M, 0, "at the ticker's start"],
    ["woken for its end", 10 * M, 10 * M, "at the wake set for its end"],
    // The machine slept past the end: the page's timer did not count the time asleep.
    ["noticed after a sleep", 2 * M, -1, "at the routine wake"],
  ])("a countdown %s is logged with the wake that noticed it", (_name, endsIn, advance, wake) => {
    const e = makeEngine();
    const info = vi.spyOn(console, "info").mockImplementation(() => undefined);
    e.seed({ timers: [timer({ id: "t", endAt: NOW + endsIn })] });
    const stop = startFocusTicker(e.env);
    if (advance >= 0) {
      vi.advanceTimersByTime(advance);
    } else {
      vi.advanceTimersByTime(MAX_TICK_WAIT_MS - 1);
      vi.setSystemTime(Date.now() + endsIn);
      vi.advanceTimersByTime(1);
    }
    expect(e.s().timers[0].done).toBe(true);
    expect(info.mock.calls.map((c) => String(c[0]))).toContain(`[vindle] ticker: a countdown ended, noticed ${wake}`);
    stop();
    info.mockRestore();
  });

  it("follows clocks started, paused and resumed after it started", () => {
    const { e, env } = counted();
    const stop = startFocusTicker(env);
    e.timers.add(1.5);
    vi.advanceTimersByTime(40_000);
    e.timers.toggle(e.s().timers[0].id);
    vi.advanceTimersByTime(10 * M);
    expect(e.s().timers[0].done).toBe(false);
    e.timers.toggle(e.s().timers[0].id);
    vi.advanceTimersByTime(50_000 - 1);
    expect(e.s().timers[0].done).toBe(false);
    vi.advanceTimersByTime(1);
    expect(e.s().timers[0].done).toBe(true);
    expect(e.toastTitles()).toEqual(["¡Temporizador de 1.5 min!"]);
    stop();
  });

  it("clears a mood flash raised elsewhere once it is over, then sleeps", () => {
    const { e, env } = counted();
    const stop = startFocusTicker(env);
    e.s().flashMood("feliz", 2000);
    vi.advanceTimersByTime(2000);
    expect(e.s().moodFlash).not.toBeNull();
    vi.advanceTimersByTime(1);
    expect(e.s().moodFlash).toBeNull();
    expect(vi.getTimerCount()).toBe(0);
    stop();
  });
});
