import { afterEach, describe, expect, it, vi } from "vitest";
import { makeStore } from "./testing";
import { TOAST_MS, TOAST_WITH_ACTIONS_MS } from "./toastSlice";
import type { AppStore } from "./types";

afterEach(() => vi.useRealTimers());

function withState(partial: Partial<AppStore>) {
  const t = makeStore();
  t.s().set(partial);
  return t;
}

describe("go", () => {
  const dirty = { taskOpen: "i1", pop: { type: "x", id: null, x: 0, y: 0, ay: 0 }, filter: "done" as const };
  it.each([
    ["toggling the open view closes it", { view: "notes" }, ["notes", true], { view: null }],
    ["without toggle it stays open", { view: "notes" }, ["notes", false], { view: "notes" }],
    ["toggling another view opens it", { view: "today" }, ["notes", true], { view: "notes" }],
    ["settings with a tab open goes back to its main page", { view: "settings", settingsTab: "look" }, ["settings", true], { view: "settings", settingsTab: null }],
    ["settings without a tab closes", { view: "settings", settingsTab: null }, ["settings", true], { view: null, settingsTab: null }],
    ["clouds opens the settings on its tab", { view: null }, ["clouds", false], { view: "clouds", settingsTab: "clouds" }],
    ["clouds toggled closes", { view: "clouds", settingsTab: "clouds" }, ["clouds", true], { view: null, settingsTab: "clouds" }],
    ["another view keeps the tab", { view: "settings", settingsTab: "look" }, ["today", false], { view: "today", settingsTab: "look" }],
  ])("%s", (_name, start, [view, toggle], want) => {
    const t = withState({ ...dirty, ...(start as Partial<AppStore>) });
    t.s().go(view as string, toggle as boolean);
    expect(t.s()).toMatchObject({ ...want, taskOpen: null, pop: null, filter: "all", revealed: false });
  });

  it("reveals the panel in auto-hide mode", () => {
    const t = makeStore();
    t.s().setSettings({ mode: "autohide" });
    t.s().go("today");
    expect(t.s().revealed).toBe(true);
  });
});

describe("closeDetail", () => {
  it.each([
    ["top, today", "top", "today", { view: "today", hidden: true }],
    ["top, nothing open", "top", null, { view: null, hidden: true }],
    ["top, notes", "top", "notes", { view: "today", hidden: false }],
    ["side", "side", "notes", { view: null, hidden: false }],
  ])("%s", (_name, place, view, want) => {
    const t = withState({ view, taskOpen: "x", pop: { type: "x", id: null, x: 0, y: 0, ay: 0 } });
    t.s().setSettings({ place: place as "top" | "side" });
    t.s().closeDetail();
    expect(t.s()).toMatchObject({ ...want, taskOpen: null, pop: null });
  });
});

describe("settings and mood flash", () => {
  it("setSettings lays keys over a copy; nested records are taken whole", () => {
    const t = makeStore();
    const before = t.s().settings;
    t.s().setSettings({ width: 300, notif: { rem: false, meet: true, digest: true, sound: false } });
    expect(t.s().settings).not.toBe(before);
    expect(before.width).toBe(288);
    expect(t.s().settings).toMatchObject({ width: 300, side: "right", notif: { rem: false, sound: false } });
    expect(t.s().dirtyAt).toBe(0);
  });

  it("flashMood sets the mood until now plus the duration", () => {
    const t = makeStore();
    t.clock.t = 1000;
    t.s().flashMood("festeja");
    expect(t.s().moodFlash).toEqual({ mood: "festeja", until: 3600 });
    t.s().flashMood("aviso", 10);
    expect(t.s().moodFlash).toEqual({ mood: "aviso", until: 1010 });
  });
});

describe("toasts", () => {
  it("keeps at most three, dropping the oldest", () => {
    vi.useFakeTimers();
    const t = makeStore();
    for (const title of ["a", "b", "c", "d"]) t.s().toast(title);
    expect(t.s().toasts.map((x) => x.title)).toEqual(["b", "c", "d"]);
    expect(t.s().toasts[0].id).toMatch(/^t/);
  });

  it("removes a plain toast after 4.2 s and one with actions after 9 s", () => {
    vi.useFakeTimers();
    const t = makeStore();
    const run = vi.fn();
    t.s().toast({ title: "Con acción", body: "x", actions: [{ label: "Deshacer", run }] });
    t.s().toast("Simple");
    expect(t.s().toasts.map((x) => x.title)).toEqual(["Con acción", "Simple"]);
    vi.advanceTimersByTime(TOAST_MS - 1);
    expect(t.s().toasts).toHaveLength(2);
    vi.advanceTimersByTime(1);
    expect(t.s().toasts.map((x) => x.title)).toEqual(["Con acción"]);
    vi.advanceTimersByTime(TOAST_WITH_ACTIONS_MS - TOAST_MS - 1);
    expect(t.s().toasts).toHaveLength(1);
    vi.advanceTimersByTime(1);
    expect(t.s().toasts).toEqual([]);
    expect(run).not.toHaveBeenCalled();
  });

  it("a toast dismissed early or dropped does not disturb later ones when its timer fires", () => {
    vi.useFakeTimers();
    const t = makeStore();
    t.s().toast("a");
    t.s().dismissToast(t.s().toasts[0].id);
    const listener = vi.fn();
    const off = t.store.subscribe(listener);
    vi.advanceTimersByTime(TOAST_MS);
    expect(listener).not.toHaveBeenCalled();
    off();
    for (const title of ["b", "c", "d", "e"]) t.s().toast(title);
    vi.advanceTimersByTime(TOAST_MS - 1);
    expect(t.s().toasts.map((x) => x.title)).toEqual(["c", "d", "e"]);
  });
});
