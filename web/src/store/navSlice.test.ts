import { afterEach, describe, expect, it, vi } from "vitest";
import { route } from "./route";
import type { Route } from "./route";
import { makeStore } from "./testing";
import { TOAST_MS, TOAST_WITH_ACTIONS_MS } from "./toastSlice";
import type { AppStore, Modal, Popover } from "./types";

afterEach(() => vi.useRealTimers());

const pop: Popover = { type: "add", id: null, x: 0, y: 0, ay: 0 };
const palette = { q: "x", i: 2 };
const modal: Modal = { type: "logout" };

function withState(seed: Parameters<ReturnType<typeof makeStore>["seed"]>[0]) {
  const t = makeStore();
  t.seed(seed);
  return t;
}

describe("go", () => {
  const dirty = { taskOpen: "i1", pop, filter: "done" as const };
  it.each([
    ["toggling the open view closes it", { view: "notes" }, [route.notes, true], { view: null }],
    ["without toggle it stays open", { view: "notes" }, [route.notes, false], { view: "notes" }],
    ["toggling another view opens it", { view: "today" }, [route.notes, true], { view: "notes" }],
    ["settings with a tab open goes back to its main page", { view: "settings", settingsTab: "look" }, [route.settings, true], { view: "settings", settingsTab: null }],
    ["settings without a tab closes", { view: "settings", settingsTab: null }, [route.settings, true], { view: null, settingsTab: null }],
    ["clouds opens the settings on its tab", { view: null }, [route.clouds, false], { view: "clouds", settingsTab: "clouds" }],
    ["clouds toggled closes", { view: "clouds", settingsTab: "clouds" }, [route.clouds, true], { view: null, settingsTab: "clouds" }],
    ["another view keeps the tab", { view: "settings", settingsTab: "look" }, [route.today, false], { view: "today", settingsTab: "look" }],
    ["a list and a note take their ids", { view: null }, [route.list("l1"), true], { view: "list:l1" }],
  ])("%s", (_name, start, [to, toggle], want) => {
    const t = withState({ ...dirty, ...(start as Partial<AppStore>) });
    t.s().go(to as Route, toggle as boolean);
    expect(t.s()).toMatchObject({ ...want, taskOpen: null, pop: null, filter: "all", revealed: false });
  });

  it("reveals the panel in auto-hide mode", () => {
    const t = makeStore();
    t.s().setSettings({ mode: "autohide" });
    t.s().go(route.today);
    expect(t.s().revealed).toBe(true);
  });
});

// Every way of opening or leaving a view, from the same cluttered start: which fields each one
// writes and which it leaves alone.
describe("the route table", () => {
  const start = {
    view: "tasks",
    taskOpen: "i0",
    filter: "done" as const,
    settingsTab: "look",
    pop,
    palette,
    modal,
    hidden: true,
    collapsed: true,
    revealed: false,
    stage: "app" as const,
  };
  const untouched = { taskOpen: "i0", filter: "done", settingsTab: "look", pop, palette, modal, hidden: true, collapsed: true, revealed: false };

  it.each<[string, (s: AppStore) => void, Partial<AppStore>]>([
    ["a navigation row (go)", (s) => s.go(route.notes, true), { view: "notes", taskOpen: null, pop: null, filter: "all" }],
    ["a palette item", (s) => s.openItem("l1", "i1"), { view: "list:l1", taskOpen: "i1" }],
    ["an item row", (s) => s.openItem("l1", "i1", { closePopover: true }), { view: "list:l1", taskOpen: "i1", pop: null }],
    ["a new note", (s) => s.openNewNote(), { view: expect.stringMatching(/^note:n/), pop: null, palette: null, hidden: false, collapsed: false }],
    ["a duplicated note", (s) => s.openNote("n9"), { view: "note:n9", pop: null }],
    ["a list just made", (s) => s.openCreatedList("l2"), { view: "list:l2", modal: null, taskOpen: null }],
    ["the account menu's settings", (s) => s.openSettingsTab("account"), { view: "settings", settingsTab: "account", pop: null }],
    ["back from a settings tab", (s) => s.backToSettings(), { view: "settings", settingsTab: null }],
    ["the tray's settings", (s) => s.showSettingsFromTray(), { view: "settings", settingsTab: null, hidden: false, collapsed: false, revealed: true }],
    ["a note to the trash", (s) => s.trashNote("n1"), { view: "notes", pop: null }],
    ["a list to the trash", (s) => s.trashList("l1"), { view: null, modal: null }],
    ["closing the detail (side)", (s) => s.closeDetail(), { view: null, taskOpen: null, pop: null }],
    ["losing the focus with auto-collapse", (s) => s.panelBlurred(false), { view: null, collapsed: true, pop: null }],
    ["the logout reset", (s) => s.resetToWelcome(), { view: null, modal: null, stage: "welcome" }],
  ])("%s", (_name, act, want) => {
    const t = withState(start);
    t.s().setSettings({ autoCollapse: true });
    t.s().setCollapsed(false);
    const before = { ...untouched, collapsed: false };
    act(t.s());
    expect(t.s()).toMatchObject({ ...before, ...want });
  });
});

describe("closeDetail", () => {
  it.each([
    ["top, today", "top", "today", { view: "today", hidden: true }],
    ["top, nothing open", "top", null, { view: null, hidden: true }],
    ["top, notes", "top", "notes", { view: "today", hidden: false }],
    ["side", "side", "notes", { view: null, hidden: false }],
  ])("%s", (_name, place, view, want) => {
    const t = withState({ view, taskOpen: "x", pop });
    t.s().setSettings({ place: place as "top" | "side" });
    t.s().closeDetail();
    expect(t.s()).toMatchObject({ ...want, taskOpen: null, pop: null });
  });
});

describe("the panel on screen", () => {
  it.each([
    ["shortcut, floating, shown", "floating", false, "shortcut", { hidden: true, quiet: false, revealed: false }],
    ["shortcut, autohide, hidden", "autohide", true, "shortcut", { hidden: false, quiet: false, revealed: true }],
    ["shortcut, autohide, slid in to the strip", "autohide", false, "shortcut", { hidden: false, quiet: false, revealed: true }],
    ["tray, shown", "floating", false, "tray", { hidden: true, quiet: true, revealed: true }],
  ] as const)("%s", (_name, mode, hidden, from, want) => {
    const t = withState({ hidden, quiet: true, revealed: false });
    t.s().setSettings({ mode });
    if (from === "tray") t.s().toggleFromTray();
    else t.s().toggleFromShortcut();
    expect(t.s()).toMatchObject(want);
  });

  it("the island opens a hidden top panel quietly, and its hide timer closes only a quiet one", () => {
    const t = withState({ hidden: true });
    t.s().setSettings({ place: "top" });
    t.s().islandPointerEnter();
    expect(t.s()).toMatchObject({ hidden: false, quiet: true });
    t.s().islandHideTimeout();
    expect(t.s().hidden).toBe(true);
    t.s().islandOpen(true);
    t.s().islandHideTimeout();
    expect(t.s()).toMatchObject({ hidden: false, quiet: false });
    t.s().setSettings({ islandHover: false });
    t.s().toggleFromShortcut();
    t.s().islandPointerEnter();
    expect(t.s().hidden).toBe(true);
  });
});

describe("the window hidden or shown behind the page's back", () => {
  it.each<[string, Partial<AppStore>, "windowHidden" | "windowShown", Partial<AppStore>]>([
    ["a shown panel closed through the window manager", { hidden: false, quiet: false }, "windowHidden", { hidden: true, quiet: false }],
    ["a quiet top panel closed", { hidden: false, quiet: true }, "windowHidden", { hidden: true, quiet: false }],
    ["an already hidden panel", { hidden: true, quiet: true }, "windowHidden", { hidden: true, quiet: true }],
    ["a hidden panel shown by a second start", { hidden: true, quiet: true }, "windowShown", { hidden: false, quiet: false }],
    ["an already shown panel", { hidden: false, quiet: true }, "windowShown", { hidden: false, quiet: true }],
    ["onboarding's window closed", { stage: "setup", hidden: false }, "windowHidden", { hidden: false }],
    ["onboarding's window shown", { stage: "auth", hidden: true }, "windowShown", { hidden: true }],
    ["before the load", { loaded: false, hidden: false }, "windowHidden", { hidden: false }],
  ])("%s", (_name, start, action, want) => {
    const t = withState({ loaded: true, stage: "app", collapsed: true, revealed: false, view: "notes", ...start });
    t.s()[action]();
    expect(t.s()).toMatchObject({ ...want, collapsed: true, revealed: false, view: "notes" });
  });

  // Every way of showing the panel through the store works again once the store follows the window.
  it.each<[string, (s: AppStore) => void]>([
    ["a countdown's end", (s) => s.finishTimers([])],
    ["a focus block's end", (s) => s.endFocusBlock(s.focus, "2024-05-01")],
    ["a reminder", (s) => s.showPanel({ reveal: true })],
    ["the toggle shortcut, at its first press", (s) => s.toggleFromShortcut()],
    ["the tray's toggle", (s) => s.toggleFromTray()],
    ["the tray's note", (s) => s.showExpanded()],
    ["the tray's settings", (s) => s.showSettingsFromTray()],
    ["a new note", (s) => void s.openNewNote()],
    ["the island's click", (s) => s.islandOpen(true)],
    ["hovering the island of a top panel", (s) => s.islandPointerEnter()],
  ])("after a window-manager close, %s shows the panel", (_name, show) => {
    const t = withState({ loaded: true, stage: "app", hidden: false });
    t.s().setSettings({ place: "top" });
    t.s().windowHidden();
    show(t.s());
    expect(t.s().hidden).toBe(false);
  });

  it("after a second start, the toggle shortcut hides the panel at its first press", () => {
    const t = withState({ loaded: true, stage: "app", hidden: true });
    t.s().windowShown();
    t.s().toggleFromShortcut();
    expect(t.s().hidden).toBe(true);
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

  it("records a shortcut and ends the recording", () => {
    const t = makeStore();
    t.s().toggleRecording("search");
    expect(t.s().recording).toBe("search");
    t.s().saveShortcut("search", "Ctrl+Shift+K");
    expect(t.s()).toMatchObject({ recording: null, settings: { shortcuts: { search: "Ctrl+Shift+K", toggle: "Ctrl+Alt+T" } } });
    t.s().toggleRecording("quick");
    t.s().toggleRecording("quick");
    expect(t.s().recording).toBeNull();
  });

  it("flashMood sets the mood until now plus the duration", () => {
    const t = makeStore();
    t.clock.t = 1000;
    t.s().flashMood("festeja");
    expect(t.s().moodFlash).toEqual({ mood: "festeja", until: 3600 });
    t.s().flashMood("aviso", 10);
    expect(t.s().moodFlash).toEqual({ mood: "aviso", until: 1010 });
    t.s().clearExpiredMood(1010);
    expect(t.s().moodFlash).not.toBeNull();
    t.s().clearExpiredMood(1011);
    expect(t.s().moodFlash).toBeNull();
  });
});

describe("Escape", () => {
  it("closes one overlay per press: palette, popover, modal, then the item sheet", () => {
    const t = withState({ palette, pop, modal, taskOpen: "i1" });
    const open = () => [t.s().palette, t.s().pop, t.s().modal, t.s().taskOpen].map((x) => x !== null);
    const seen = [open()];
    for (let i = 0; i < 5; i++) {
      t.s().closeTopmost();
      seen.push(open());
    }
    expect(seen).toEqual([
      [true, true, true, true],
      [false, true, true, true],
      [false, false, true, true],
      [false, false, false, true],
      [false, false, false, false],
      [false, false, false, false],
    ]);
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

  it("a toast with an id replaces the one of that id in place; a sticky one stays", () => {
    vi.useFakeTimers();
    const t = makeStore();
    t.s().toast("a");
    t.s().toast({ id: "k", title: "uno", sticky: true });
    t.s().toast("b");
    t.s().toast({ id: "k", title: "dos", sticky: true });
    expect(t.s().toasts.map((x) => x.title)).toEqual(["a", "dos", "b"]);
    vi.advanceTimersByTime(60_000);
    expect(t.s().toasts.map((x) => x.title)).toEqual(["dos"]);
  });
});
