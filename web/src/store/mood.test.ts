// @vitest-environment jsdom
import { act, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { defaultFocus } from "../data/focus";
import { addDays, dayKey } from "../data/dates";
import { moodOf } from "./mood";
import { makeStore, resetPageStore } from "./testing";
import { useMood, useStore } from "./index";

afterEach(() => {
  vi.useRealTimers();
  resetPageStore();
});

const NOON = new Date(2026, 4, 20, 12).getTime();

function withOverdue(count: number, type = "tareas") {
  const t = makeStore();
  const list = t.s().addList({ name: "L", type: type as never, icon: "bell", color: "azul", folderId: null });
  const past = addDays(dayKey(new Date(NOON)), -2);
  for (let i = 0; i < count; i++) t.s().addItem(list, "x" + i, { due: past });
  t.s().addItem(list, "done", { due: past, status: "done" });
  t.s().addItem(list, "no due", { due: null });
  t.s().addItem(list, "today", { due: dayKey(new Date(NOON)) });
  return t.s();
}

describe("moodOf", () => {
  const base = { moodFlash: null, timers: [], focus: defaultFocus(), index: withOverdue(0).index };
  const timer = { id: "tm", name: "T", total: 1, endAt: 0, left: 0, done: true };
  it.each([
    ["nothing", {}, NOON, "contento"],
    ["a live flash", { moodFlash: { mood: "festeja", until: NOON + 1 } }, NOON, "festeja"],
    ["an expired flash", { moodFlash: { mood: "festeja", until: NOON } }, NOON, "contento"],
    ["a finished timer beats a running block", { timers: [timer], focus: { ...defaultFocus(), phase: "focus" } }, NOON, "aviso"],
    ["a running block", { focus: { ...defaultFocus(), phase: "focus", left: null } }, NOON, "concentrado"],
    ["a paused block", { focus: { ...defaultFocus(), phase: "focus", left: 1000 } }, NOON, "contento"],
    ["a break", { focus: { ...defaultFocus(), phase: "break" } }, NOON, "feliz"],
    ["05:59", {}, new Date(2026, 4, 20, 5, 59).getTime(), "duerme"],
    ["06:00", {}, new Date(2026, 4, 20, 6, 0).getTime(), "contento"],
  ])("%s", (_name, over, now, want) => {
    vi.useFakeTimers();
    vi.setSystemTime(NOON);
    expect(moodOf({ ...base, ...over } as never, now)).toBe(want);
  });

  it.each([
    [4, "tareas", "contento"],
    [5, "tareas", "cansado"],
    [5, "rutinas", "contento"],
    [5, "recordatorios", "cansado"],
  ])("%i overdue items in %s lists", (count, type, want) => {
    vi.useFakeTimers();
    vi.setSystemTime(NOON);
    expect(moodOf({ ...base, index: withOverdue(count, type).index }, NOON)).toBe(want);
  });
});

describe("useMood", () => {
  it("follows the store", () => {
    vi.useFakeTimers();
    vi.setSystemTime(NOON);
    const { result } = renderHook(() => useMood());
    expect(result.current).toBe("contento");
    act(() => useStore.getState().flashMood("festeja"));
    expect(result.current).toBe("festeja");
    act(() => {
      useStore.getState().clearExpiredMood(Number.MAX_SAFE_INTEGER);
      useStore.getState().patchFocus({ phase: "break" });
    });
    expect(result.current).toBe("feliz");
  });
});

describe("overdue count across days", () => {
  it("is recounted when the day changes, for the same document", () => {
    vi.useFakeTimers();
    vi.setSystemTime(NOON);
    const t = makeStore();
    const list = t.s().addList({ name: "L", type: "tareas", icon: "bell", color: "azul", folderId: null });
    for (let i = 0; i < 5; i++) t.s().addItem(list, "x" + i, { due: dayKey(new Date(NOON)) });
    const s = { moodFlash: null, timers: [], focus: defaultFocus(), index: t.s().index };
    expect(moodOf(s, NOON)).toBe("contento");
    vi.setSystemTime(NOON + 86_400_000);
    expect(moodOf(s, NOON + 86_400_000)).toBe("cansado");
  });
});
