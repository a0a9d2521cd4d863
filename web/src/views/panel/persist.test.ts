import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createAppStore, defaultSettings } from "../../store";
import { PERSISTED_KEYS, SAVE_DELAY_MS, loadedFields, persistedState, startSaveRule } from "./persist";

const shell = (session: boolean) => ({ inShell: true, hasSession: vi.fn(async () => session) });
const browser = () => ({ inShell: false, hasSession: vi.fn(async () => true) });

describe("loading the persisted state", () => {
  it.each([
    ["nothing stored", undefined],
    ["null", null],
    ["a number", 5],
    ["an array", [1, 2]],
  ])("keeps every default when %s is stored", async (_, stored) => {
    expect(await loadedFields(stored, shell(true))).toBeNull();
  });

  it.each([
    // stored stage, localOnly, in shell, session → stage, account kept, session asked
    ["auth", false, true, true, "welcome", true, false],
    ["app", false, true, false, "welcome", false, true],
    ["app", false, true, true, "app", true, true],
    ["setup", true, true, false, "setup", true, false],
    ["app", false, false, false, "app", true, false],
    [undefined, false, true, true, "welcome", true, false],
  ])("stage %s (localOnly %s, shell %s, session %s) → %s", async (stage, localOnly, inShell, session, want, keepsAccount, asked) => {
    const env = { inShell, hasSession: vi.fn(async () => session) };
    const account = { name: "Ana", email: "a@b" };
    const f = await loadedFields({ stage, localOnly, account, data: { notes: { n1: { id: "n1" } } } }, env);
    expect(f?.stage).toBe(want);
    expect(f?.account).toEqual(keepsAccount ? account : null);
    expect(env.hasSession).toHaveBeenCalledTimes(asked ? 1 : 0);
    expect(f?.data?.notes).toEqual({ n1: { id: "n1" } });
  });

  it("merges settings over the defaults, nested shortcuts and notif included, keeping unknown keys", async () => {
    const f = await loadedFields(
      { stage: "app", settings: { width: 300, shortcuts: { search: "Ctrl+J" }, notif: { rem: false }, futureKey: 7 } },
      browser(),
    );
    expect(f?.settings).toMatchObject({ width: 300, theme: "system", futureKey: 7 });
    expect(f?.settings?.shortcuts).toEqual({ toggle: "Ctrl+Alt+T", quick: "Ctrl+Alt+N", search: "Ctrl+J", collapse: "Ctrl+\\" });
    expect(f?.settings?.notif).toEqual({ rem: false, meet: true, digest: true, sound: true });
  });

  it("fills missing collections and records with defaults, and ignores broken ones", async () => {
    const f = await loadedFields(
      { stage: "app", data: { lists: null, items: { i1: { id: "i1" } } }, focus: { len: 50 }, timers: "x", listMode: 3 },
      browser(),
    );
    expect(f?.data).toEqual({ folders: {}, lists: {}, items: { i1: { id: "i1" } }, notes: {} });
    expect(f?.focus).toMatchObject({ phase: "idle", len: 50, brk: 5 });
    expect(f?.timers).toEqual([]);
    expect(f?.listMode).toEqual({});
    expect(f?.focusLog).toEqual({});
  });

  it.each([
    // stage, settings, stored collapsed, localOnly → collapsed, hidden, view, sync
    ["app", {}, false, false, false, false, "today", "ok"],
    ["app", { startCollapsed: true }, false, true, true, false, null, "local"],
    ["app", {}, true, false, true, false, "today", "ok"],
    ["app", { place: "top" }, false, false, false, true, "today", "ok"],
    ["setup", { place: "top" }, false, true, false, false, null, "local"],
  ])("start-up corrections for %s %j", async (stage, settings, collapsed, localOnly, wantCollapsed, hidden, view, sync) => {
    const f = await loadedFields({ stage, settings, collapsed, localOnly }, browser());
    expect(f).toMatchObject({ collapsed: wantCollapsed, hidden, view, sync });
  });

  it("cannot swap a prototype through a stored key", async () => {
    const stored = JSON.parse('{"stage":"app","settings":{"__proto__":{"polluted":true}},"data":{"__proto__":{"x":1}}}');
    const f = await loadedFields(stored, browser());
    expect(({} as Record<string, unknown>).polluted).toBeUndefined();
    expect(Object.getPrototypeOf(f?.settings)).toBe(Object.prototype);
    expect(Object.getPrototypeOf(f?.data)).toBe(Object.prototype);
  });
});

describe("the value written", () => {
  it("holds the ten persisted fields in order and writes the stage auth as welcome", () => {
    const store = createAppStore();
    store.setState({ stage: "auth", view: "notes" });
    const v = persistedState(store.getState());
    expect(Object.keys(v)).toEqual([...PERSISTED_KEYS]);
    expect(v.stage).toBe("welcome");
  });
});

describe("the save rule", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function setup(write = vi.fn<(e: Record<string, unknown>) => Promise<void>>(async () => undefined)) {
    const store = createAppStore();
    const stop = startSaveRule(store, write);
    return { store, write, stop };
  }

  it("writes once, 300 ms after the last of a burst of changes", async () => {
    const { store, write } = setup();
    for (let i = 0; i < 10; i++) {
      store.getState().addNote({ title: `n${i}` });
      await vi.advanceTimersByTimeAsync(100);
    }
    expect(write).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS - 100 - 1);
    expect(write).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(write).toHaveBeenCalledTimes(1);
    const { state } = write.mock.calls[0][0] as { state: { data: { notes: object } } };
    expect(Object.keys(state.data.notes)).toHaveLength(10);
  });

  it.each([
    ["a view", { view: "notes" }, 0],
    ["hiding the panel", { hidden: true }, 0],
    ["the sync status", { sync: "syncing" as const }, 0],
    ["collapsing the panel", { collapsed: true }, 1],
    ["a timer", { timers: [] }, 1],
    ["the settings", { settings: defaultSettings() }, 1],
  ])("%s gives %i writes", async (_, patch, writes) => {
    const { store, write } = setup();
    store.setState(patch);
    await vi.advanceTimersByTimeAsync(1000);
    expect(write).toHaveBeenCalledTimes(writes);
  });

  it("ignores a failed write and writes everything again at the next change", async () => {
    const write = vi.fn<(e: Record<string, unknown>) => Promise<void>>(async () => undefined).mockRejectedValueOnce(new Error("disco lleno"));
    const { store } = setup(write);
    store.setState({ collapsed: true });
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS);
    store.setState({ localOnly: true });
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS);
    expect(write).toHaveBeenCalledTimes(2);
    expect(write.mock.calls[1][0]).toMatchObject({ state: { collapsed: true, localOnly: true } });
  });

  it("never lets a slow write land after a newer one", async () => {
    const landed: boolean[] = [];
    const write = vi.fn(async (e: Record<string, unknown>) => {
      const collapsed = (e.state as { collapsed: boolean }).collapsed;
      await new Promise((r) => setTimeout(r, collapsed ? 1000 : 10));
      landed.push(collapsed);
    });
    const { store } = setup(write);
    store.setState({ collapsed: true });
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS);
    store.setState({ collapsed: false });
    await vi.advanceTimersByTimeAsync(5000);
    expect(landed).toEqual([true, false]);
  });

  it("drops a pending write when stopped", async () => {
    const { store, write, stop } = setup();
    store.setState({ collapsed: true });
    stop();
    await vi.advanceTimersByTimeAsync(1000);
    expect(write).not.toHaveBeenCalled();
  });
});
