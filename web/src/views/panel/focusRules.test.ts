// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { defaultSettings } from "../../store";
import type { AppStore, Modal, Settings } from "../../store";
import { makeStore } from "../../store/testing";
import { popupState } from "../../ui/popupOpeners";
import { autohideLeave, forgetHeld, onPanelFocus, outWithoutPointer, toggleFromShortcut } from "./focusRules";

function storeWith(over: Partial<AppStore>, settings: Partial<Settings> = {}) {
  const t = makeStore();
  t.seed({ stage: "app", view: "notes", revealed: true, ...over, settings: { ...defaultSettings(), ...settings } });
  return t.store;
}

const pop = { type: "add" as const, id: null, x: 0, y: 0, ay: 0 };
const palette = { q: "", i: 0 };
const modal: Modal = { type: "logout" };

afterEach(() => {
  popupState.isOpen = () => false;
  forgetHeld();
});

describe("losing the focus", () => {
  it.each([
    // settings, fields → expected fields
    ["side, nothing special", {}, {}, { collapsed: false, view: "notes", revealed: true }],
    ["autoCollapse", { autoCollapse: true }, { pop }, { collapsed: true, view: null, pop: null }],
    ["autoCollapse with a modal open", { autoCollapse: true }, { modal }, { collapsed: true, view: null, modal }],
    ["autohide", { mode: "autohide" as const }, { pop, palette }, { revealed: false, pop: null, palette: null }],
    ["autohide with a modal open", { mode: "autohide" as const }, { modal }, { revealed: true, modal }],
    ["top", { place: "top" as const }, { pop, palette }, { hidden: true, pop: null, palette: null }],
    ["top with a modal open", { place: "top" as const }, { modal }, { hidden: false }],
    ["top, opened quietly", { place: "top" as const }, { quiet: true }, { hidden: false, quiet: true }],
    ["onboarding", { autoCollapse: true, mode: "autohide" as const }, { stage: "setup" as const }, { collapsed: false, revealed: true }],
  ])("%s", (_, settings, over, want) => {
    const store = storeWith(over, settings);
    onPanelFocus(store, false);
    expect(store.getState()).toMatchObject(want);
  });

  it("changes nothing while the popup window is open", () => {
    popupState.isOpen = () => true;
    const store = storeWith({}, { autoCollapse: true, mode: "autohide" });
    onPanelFocus(store, false);
    expect(store.getState()).toMatchObject({ collapsed: false, revealed: true, view: "notes" });
  });

  it("gaining the focus ends a quiet opening", () => {
    const store = storeWith({ quiet: true }, { place: "top" });
    onPanelFocus(store, true);
    expect(store.getState().quiet).toBe(false);
  });
});

describe("the autohide leave timer firing", () => {
  const input = (type: string) => Object.assign(document.createElement("input"), { type });
  const editable = { tagName: "DIV", isContentEditable: true } as unknown as Element;
  it.each([
    ["nothing open", {}, null, false],
    ["a modal", { modal }, null, true],
    ["a popover", { pop }, null, true],
    ["the palette", { palette }, null, true],
    ["a focused text input", {}, input("text"), true],
    ["a focused search input", {}, input("search"), true],
    ["a focused number input", {}, input("number"), true],
    ["a focused text area", {}, document.createElement("textarea"), true],
    ["focused editable content", {}, editable, true],
    ["a focused range slider", {}, input("range"), false],
    ["a focused checkbox", {}, input("checkbox"), false],
    ["a focused radio button", {}, input("radio"), false],
    ["a focused button", {}, document.createElement("button"), false],
    ["a focused select", {}, document.createElement("select"), false],
  ])("with %s the panel stays out: %s", (_, over, active, staysOut) => {
    const store = storeWith(over, { mode: "autohide" });
    autohideLeave(store, active);
    expect(store.getState().revealed).toBe(staysOut);
  });
});

describe("an auto-hide panel brought out without the pointer", () => {
  it.each([
    // fields → after the shortcut: fields, the focus asked for, out without the pointer (the leave timer's business)
    ["slid in to its strip: out, with the focus", { hidden: false, revealed: false }, { hidden: false, revealed: true }, true, false],
    ["hidden: shown and out, focused as it is shown", { hidden: true, revealed: false }, { hidden: false, revealed: true }, false, true],
    ["out: hidden", { hidden: false, revealed: true }, { hidden: true, revealed: false }, false, false],
  ] as const)("the shortcut on a panel %s", (_name, over, want, focused, leftToTimer) => {
    const store = storeWith(over, { mode: "autohide" });
    const focus = vi.fn(() => Promise.resolve());
    toggleFromShortcut(store, focus);
    expect(store.getState()).toMatchObject(want);
    expect(focus).toHaveBeenCalledTimes(focused ? 1 : 0);
    expect(outWithoutPointer(store)).toBe(leftToTimer);
  });

  it("a reminder's panel is left to the leave timer, and the shortcut's only until it slides back", () => {
    const store = storeWith({ hidden: false, revealed: false }, { mode: "autohide" });
    store.getState().showPanel({ reveal: true });
    expect(outWithoutPointer(store)).toBe(true);
    store.getState().slideBack({ popupOpen: false, typing: false });
    toggleFromShortcut(store, () => Promise.resolve());
    expect(outWithoutPointer(store)).toBe(false);
    onPanelFocus(store, false);
    expect(store.getState().revealed).toBe(false);
    expect(outWithoutPointer(store)).toBe(false);
    store.getState().showPanel({ reveal: true });
    expect(outWithoutPointer(store)).toBe(true);
  });
});
