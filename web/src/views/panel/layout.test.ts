import { describe, expect, it } from "vitest";
import { defaultSettings } from "../../store";
import type { AppStore, Settings } from "../../store";
import { makeStore } from "../../store/testing";
import { panelSizes, windowRequest } from "./layout";

function state(over: Partial<AppStore> = {}, settings: Partial<Settings> = {}): AppStore {
  return { ...makeStore().s(), stage: "app", ...over, settings: { ...defaultSettings(), ...settings } };
}

describe("panel layout", () => {
  it.each([
    ["collapsed, no view", state({ collapsed: true }), true, 76, 76],
    ["collapsed with Today open", state({ collapsed: true, view: "today" }), true, 516, 76],
    ["expanded, width 288, a view open", state({ view: "notes" }), true, 728, 288],
    ["expanded, no view", state({}, { width: 300 }), true, 300, 300],
    ["a modal open", state({ modal: { type: "logout" } }), true, 728, 288],
    ["palette in a browser", state({ palette: { q: "", i: 0 } }), false, 728, 288],
    ["palette in the program", state({ palette: { q: "", i: 0 } }), true, 288, 288],
    ["quick capture in a browser", state({ inPageQuick: { lists: [], listId: null, shortcut: "Ctrl+Alt+N" } }), false, 728, 288],
  ])("%s → width %i, reserve %i", (_, s, inShell, width, reserve) => {
    const req = windowRequest(s, panelSizes(s, inShell));
    expect(req).toMatchObject({ kind: "panel", layout: { width, reserve, side: "right", mode: "floating", strip: false } });
    expect(req.kind === "panel" && "height" in req.layout).toBe(false);
  });

  it.each([
    ["floating", true, true],
    ["floating", false, false],
    ["docked", false, true],
    ["autohide", false, true],
  ] as const)("mode %s with onTop %s is on top: %s", (mode, onTop, want) => {
    const s = state({ revealed: true }, { mode, onTop });
    expect(windowRequest(s, panelSizes(s, true)).onTop).toBe(want);
  });

  it("an autohide panel that is not revealed is the strip", () => {
    const hidden = state({ revealed: false }, { mode: "autohide" });
    expect(windowRequest(hidden, panelSizes(hidden, true))).toMatchObject({ layout: { strip: true } });
    const out = state({ revealed: true }, { mode: "autohide" });
    expect(windowRequest(out, panelSizes(out, true))).toMatchObject({ layout: { strip: false } });
  });

  it("the top placement is always 640 × 600, floating and on top", () => {
    const s = state({ collapsed: true, view: "notes" }, { place: "top", mode: "autohide", side: "left", width: 360, onTop: false, monitor: 2 });
    const req = windowRequest(s, panelSizes(s, true));
    expect(req).toEqual({
      kind: "panel",
      layout: { monitor: 2, side: "top", mode: "floating", width: 640, reserve: 0, strip: false, height: 600 },
      onTop: true,
    });
    expect(Object.keys(req.kind === "panel" ? req.layout : {})).toEqual(["monitor", "side", "mode", "width", "reserve", "strip", "height"]);
  });

  it.each([
    ["welcome", 640],
    ["auth", 640],
    ["setup", 720],
  ] as const)("stage %s asks for the centred 560 × %i window, not on top", (stage, height) => {
    const s = state({ stage }, { mode: "autohide" });
    expect(windowRequest(s, panelSizes(s, true))).toEqual({ kind: "centered", width: 560, height, onTop: false });
    expect(panelSizes(s, true).strip).toBe(false);
  });
});
