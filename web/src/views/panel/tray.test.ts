// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useStore } from "../../store";
import type { AppStore } from "../../store";
import { resetPageStore, seedPageStore } from "../../store/testing";
import { syncControls } from "../../ui/syncControls";
import { onTray } from "./tray";

const st = () => useStore.getState();
const runs = vi.fn();

beforeEach(() => {
  vi.useFakeTimers();
  syncControls.syncNow = runs;
});
afterEach(() => {
  vi.useRealTimers();
  runs.mockReset();
  syncControls.syncNow = () => {};
  resetPageStore();
});

type Fields = Partial<Pick<AppStore, "hidden" | "collapsed" | "revealed" | "view" | "settingsTab" | "sync" | "stage">>;
const pick = (s: AppStore): Fields => ({ hidden: s.hidden, collapsed: s.collapsed, revealed: s.revealed, view: s.view, settingsTab: s.settingsTab });

describe("tray reactions", () => {
  it.each<[string, string, Fields, Fields]>([
    ["toggle hides a shown panel, slid out", "toggle", { hidden: false, revealed: false }, { hidden: true, revealed: true }],
    ["toggle shows a hidden panel", "toggle", { hidden: true }, { hidden: false, revealed: true }],
    ["settings opens the settings' main page in a shown, expanded panel", "settings",
      { hidden: true, collapsed: true, view: "notes", settingsTab: "account" },
      { hidden: false, collapsed: false, view: "settings", settingsTab: null, revealed: true }],
    ["quit (handled by the program) does nothing here", "quit", { hidden: true, collapsed: true }, { hidden: true, collapsed: true }],
  ])("%s", (_case, payload, before, after) => {
    seedPageStore({ stage: "app", ...before });
    onTray(payload);
    expect(pick(st())).toMatchObject(after);
  });

  it("note shows the expanded panel with a new note, even during onboarding", () => {
    seedPageStore({ stage: "welcome", hidden: true, collapsed: true });
    onTray("note");
    const ids = Object.keys(st().data.notes);
    expect(ids).toHaveLength(1);
    expect(pick(st())).toMatchObject({ hidden: false, collapsed: false, view: `note:${ids[0]}` });
  });

  it("quick opens quick capture", () => {
    seedPageStore({ stage: "app" });
    onTray("quick");
    expect(st().inPageQuick).not.toBeNull();
  });

  it("pause asks sync to pause or resume (the runner's own tests cover what that does)", () => {
    const toggles = vi.fn();
    syncControls.togglePause = toggles;
    seedPageStore({ stage: "app", sync: "ok" });
    onTray("pause");
    expect(toggles).toHaveBeenCalledTimes(1);
    syncControls.togglePause = () => {};
  });

  it.each([null, 3, { id: "toggle" }, "toString"])("a payload of %j does nothing", (payload) => {
    seedPageStore({ stage: "app", hidden: true });
    onTray(payload);
    expect(st().hidden).toBe(true);
  });
});
