import { describe, expect, it } from "vitest";
import type { MenuPayload, PopupPayload, UpdatePayload, UpdateProgress } from "../../data/floatingMessages";
import {
  awaitingRows, barPercent, escapeAction, idle, isBusy, percent, popupReducer, popupReq,
} from "./popupState";

const palette: PopupPayload = { kind: "palette", dark: false, entries: [] };
const offer: UpdatePayload = { kind: "update", dark: false, state: "available", current: "1.0.0", next: "1.1.0" };
const menu = (over: Partial<MenuPayload> = {}): MenuPayload => ({
  kind: "menu",
  dark: false,
  menu: "add",
  side: "right",
  anchor: [8, 600, 44, 44],
  account: { name: "Vindle", initials: "V", sync: "ok", syncLabel: "", localOnly: true },
  quick: "Ctrl+Alt+N",
  ...over,
});
const downloading: UpdateProgress = { phase: "downloading", progress: 0.3 };

describe("popup state", () => {
  it("a new payload starts over, whatever was shown", () => {
    const busy = { ...idle, payload: offer, query: "x", selected: 3, progress: downloading, checking: true, shown: true };
    expect(popupReducer(busy, { type: "open", payload: palette })).toEqual({ ...idle, payload: palette });
  });

  it("a placement that ends after another payload arrived does not mark the new one shown", () => {
    const s = popupReducer(idle, { type: "open", payload: palette });
    expect(popupReducer(s, { type: "shown", payload: offer }).shown).toBe(false);
    expect(popupReducer(s, { type: "shown", payload: palette }).shown).toBe(true);
  });

  it("typing resets the selection; closing forgets the payload", () => {
    const s = { ...idle, payload: palette, selected: 4, shown: true };
    expect(popupReducer(s, { type: "query", query: "can" })).toMatchObject({ query: "can", selected: 0 });
    expect(popupReducer(s, { type: "closed" })).toMatchObject({ payload: null, shown: false });
  });
});

describe("palette rows", () => {
  const row = (key: string, l: string) => ({ key, g: "Acciones", icon: "sun", l, sub: "" });
  const blank = [row("p0", "Nueva nota"), row("p3", "Ir a Hoy")];

  it("shows the blank query's rows it opened with, then only the answer to the query typed last", () => {
    let s = popupReducer(idle, { type: "open", payload: { kind: "palette", dark: false, entries: blank } });
    expect(s.rows).toEqual(blank);
    expect(awaitingRows(s)).toBe(false);
    s = popupReducer(s, { type: "query", query: "h" });
    s = popupReducer(s, { type: "query", query: "ho" });
    expect(awaitingRows(s)).toBe(true);
    // The answer to "h" comes after "ho" was typed: it is not what the field asks for.
    expect(popupReducer(s, { type: "rows", rows: { query: "h", entries: [row("p0", "x")] } })).toBe(s);
    s = popupReducer(s, { type: "rows", rows: { query: "ho", entries: [blank[1]] } });
    expect(s.rows).toEqual([blank[1]]);
    expect(awaitingRows(s)).toBe(false);
    // Rows that come for no palette show nothing.
    const m = popupReducer(idle, { type: "open", payload: menu() });
    expect(popupReducer(m, { type: "rows", rows: { query: "", entries: blank } })).toBe(m);
  });
});

describe("update dialog", () => {
  it.each([
    [0, 0],
    [0.004, 0],
    [0.005, 1],
    [0.285, 29],
    [0.42, 42],
    [0.995, 100],
    [1, 100],
  ])("%d is %i %", (share, pct) => {
    expect(percent(share)).toBe(pct);
  });

  it("the bar is full while installing", () => {
    expect(barPercent({ phase: "installing", progress: 0.5 })).toBe(100);
    expect(barPercent({ phase: "downloading", progress: 0.5 })).toBe(50);
  });

  it.each([
    ["the offer", offer, null, "later", false],
    ["the offer while downloading", offer, downloading, null, true],
    ["the offer while installing", offer, { phase: "installing", progress: 1 }, null, true],
    ["the offer after a failure", offer, { phase: "error", progress: 0.2 }, "later", false],
    ["a notice", { ...offer, state: "latest" }, null, "close", false],
    ["a notice hearing a download", { ...offer, state: "check-error" }, downloading, null, true],
    ["the palette", palette, downloading, "close", false],
    ["nothing", null, null, null, false],
  ] as const)("Escape on %s", (_case, payload, progress, action, busy) => {
    expect(escapeAction(payload as PopupPayload | null, progress)).toBe(action);
    expect(isBusy(payload as PopupPayload | null, progress)).toBe(busy);
  });
});

describe("placing the popup", () => {
  const box = { width: 560.4, height: 411.2 };

  it.each([
    ["palette", palette, { kind: "palette", anchor: null, side: "right" }],
    ["update offer", offer, { kind: "update", anchor: null, side: "right" }],
    ["'latest' notice", { ...offer, state: "latest" }, { kind: "notice", anchor: null, side: "right" }],
    ["'check-error' notice", { ...offer, state: "check-error" }, { kind: "notice", anchor: null, side: "right" }],
    ["menu", menu(), { kind: "menu", anchor: [8, 600, 44, 44], side: "right" }],
    ["menu at the left", menu({ side: "left", anchor: null }), { kind: "menu", anchor: null, side: "left" }],
  ] as const)("%s", (_case, payload, expected) => {
    expect(popupReq(payload as PopupPayload, box)).toEqual({ ...expected, width: 605, height: 456, pad: 22 });
  });
});
