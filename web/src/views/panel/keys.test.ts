import { describe, expect, it, vi } from "vitest";
import type { AppStore } from "../../store";
import { makeStore } from "../../store/testing";
import { comboFromKeyEvent, handlePanelKey } from "./keys";
import type { KeyEventLike } from "./keys";

function key(code: string, key: string, mods: Partial<Record<"ctrl" | "meta" | "alt" | "shift", boolean>> = {}): KeyEventLike & { prevented: boolean; stopped: boolean } {
  const e = {
    key,
    code,
    ctrlKey: mods.ctrl === true,
    metaKey: mods.meta === true,
    altKey: mods.alt === true,
    shiftKey: mods.shift === true,
    prevented: false,
    stopped: false,
    preventDefault: () => void (e.prevented = true),
    stopPropagation: () => void (e.stopped = true),
  };
  return e;
}

describe("comboFromKeyEvent", () => {
  it.each([
    ["Ctrl+K", key("KeyK", "k", { ctrl: true }), "Ctrl+K"],
    ["Command+K on a Mac", key("KeyK", "k", { meta: true }), "Ctrl+K"],
    ["Ctrl+Alt+N", key("KeyN", "n", { ctrl: true, alt: true }), "Ctrl+Alt+N"],
    ["Ctrl+Shift+2 (the key gives @)", key("Digit2", "@", { ctrl: true, shift: true }), "Ctrl+Shift+2"],
    ["Ctrl+\\", key("Backslash", "\\", { ctrl: true }), "Ctrl+\\"],
    ["Alt+F4", key("F4", "F4", { alt: true }), "Alt+F4"],
    ["a letter by its place, whatever the layout gives", key("KeyQ", "a", { ctrl: true }), "Ctrl+Q"],
    ["a comma stays a comma", key("Comma", ",", { ctrl: true }), "Ctrl+,"],
    ["a named key keeps its name", key("ArrowUp", "ArrowUp", { ctrl: true, shift: true }), "Ctrl+Shift+ArrowUp"],
    ["a single character is upper-cased", key("Quote", "ñ", { alt: true }), "Alt+Ñ"],
  ])("%s", (_case, e, want) => expect(comboFromKeyEvent(e)).toBe(want));

  it.each(["Control", "Meta", "Alt", "Shift"])("%s pressed alone gives nothing", (k) => {
    expect(comboFromKeyEvent(key(`${k}Left`, k, { ctrl: k === "Control", alt: k === "Alt" }))).toBeNull();
  });
});

describe("recording a shortcut", () => {
  function recording(): { s: () => AppStore } {
    const { s } = makeStore();
    s().toggleRecording("search");
    return { s };
  }
  const press = (s: () => AppStore, e: KeyEventLike) => handlePanelKey(e, { getState: s, subscribe: () => () => {} });

  it("stores a combination with Ctrl and says so; every key is swallowed", () => {
    const { s } = recording();
    const e = key("KeyK", "K", { ctrl: true, shift: true });
    press(s, e);
    expect(s().settings.shortcuts.search).toBe("Ctrl+Shift+K");
    expect(s().recording).toBeNull();
    expect(s().toasts.map((t) => t.title)).toEqual(["Nuevo atajo: Ctrl + Shift + K"]);
    expect(e).toMatchObject({ prevented: true, stopped: true });
  });

  it.each([
    ["Escape ends it without a change", key("Escape", "Escape"), null, []],
    ["a modifier alone keeps waiting", key("ControlLeft", "Control", { ctrl: true }), "search", []],
    ["Shift alone does not count", key("KeyK", "K", { shift: true }), "search", ["El atajo tiene que incluir Ctrl o Alt"]],
    ["a plain key is refused", key("KeyK", "k"), "search", ["El atajo tiene que incluir Ctrl o Alt"]],
  ])("%s", (_case, e, stillRecording, toasts) => {
    const { s } = recording();
    press(s, e);
    expect(s().recording).toBe(stillRecording);
    expect(s().settings.shortcuts.search).toBe("Ctrl+K");
    expect(s().toasts.map((t) => t.title)).toEqual(toasts);
    expect((e as { prevented: boolean }).prevented).toBe(true);
  });

  it("Escape while recording leaves the overlays open", () => {
    const { s } = recording();
    s().openPaletteInPanel();
    press(s, key("Escape", "Escape"));
    expect(s().palette).not.toBeNull();
  });
});

describe("keys in the panel", () => {
  function panel(over: Partial<AppStore> = {}) {
    const { s, seed } = makeStore();
    seed({ stage: "app", ...over });
    const store = { getState: s, subscribe: () => () => {} };
    const search = vi.fn();
    return { s, press: (e: KeyEventLike) => handlePanelKey(e, store, search), search };
  }

  it("Escape closes one overlay per press, the topmost first (the order is the store's closeTopmost)", () => {
    const { s, press } = panel({ palette: { q: "x", i: 0 }, modal: { type: "logout" }, taskOpen: "i1" });
    press(key("Escape", "Escape"));
    expect([s().palette, s().modal?.type, s().taskOpen]).toEqual([null, "logout", "i1"]);
    press(key("Escape", "Escape"));
    expect([s().modal, s().taskOpen]).toEqual([null, "i1"]);
  });

  it("Escape leaves the in-page quick capture to close itself", () => {
    const { s, press } = panel({ inPageQuick: { lists: [], listId: null, shortcut: "Ctrl+Alt+N" }, taskOpen: "i1" });
    press(key("Escape", "Escape"));
    expect(s().taskOpen).toBe("i1");
  });

  it("the search shortcut opens the palette, the collapse shortcut folds and unfolds", () => {
    const { s, press, search } = panel();
    const k = key("KeyK", "k", { ctrl: true });
    press(k);
    expect(search).toHaveBeenCalledTimes(1);
    expect(k.prevented).toBe(true);
    press(key("Backslash", "\\", { ctrl: true }));
    expect(s().collapsed).toBe(true);
    press(key("Backslash", "\\", { ctrl: true }));
    expect(s().collapsed).toBe(false);
  });

  it("when search and collapse are the same text, the key opens the palette", () => {
    const { s, press, search } = panel();
    s().setSettings({ shortcuts: { ...s().settings.shortcuts, collapse: "Ctrl+K" } });
    press(key("KeyK", "k", { ctrl: true }));
    expect(search).toHaveBeenCalledTimes(1);
    expect(s().collapsed).toBe(false);
  });

  it("before the panel proper (onboarding) only Escape acts", () => {
    const { s, press, search } = panel({ stage: "welcome", modal: { type: "logout" } });
    const k = key("KeyK", "k", { ctrl: true });
    press(k);
    press(key("Backslash", "\\", { ctrl: true }));
    expect(search).not.toHaveBeenCalled();
    expect(k.prevented).toBe(false);
    expect(s().collapsed).toBe(false);
    press(key("Escape", "Escape"));
    expect(s().modal).toBeNull();
  });
});
