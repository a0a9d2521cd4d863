import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { PERSISTED_KEYS } from "../data/persisted";
import { defaultSettings } from "../data/settings";
import {
  MOVED_ASIDE_TOAST, RETRY_FIRST_MS, RETRY_MAX_MS, SAVE_DELAY_MS, SAVE_ERROR_TOAST, loadSavedState, persistedState, startSaveRule,
} from "./persistence";
import type { StateSource } from "./persistence";
import { makeStore } from "./testing";

function source(stored: unknown, { inShell = true, session = true, movedAside = null as string | null } = {}) {
  const src: StateSource & { hasSession: ReturnType<typeof vi.fn> } = {
    open: vi.fn(async () => movedAside),
    read: vi.fn(async () => stored),
    inShell,
    hasSession: vi.fn(async () => session),
  };
  return src;
}

async function loaded(stored: unknown, opts?: Parameters<typeof source>[1]) {
  const t = makeStore();
  const src = source(stored, opts);
  await loadSavedState(t.store, src);
  return { s: t.s(), src, t };
}

describe("loading the saved state", () => {
  it("keeps every default when nothing usable is stored, and is loaded", async () => {
    for (const stored of [undefined, null, 5, [1]]) {
      const { s } = await loaded(stored);
      expect(s).toMatchObject({ loaded: true, stage: "welcome", view: null, sync: "local", collapsed: false, hidden: false, account: null });
    }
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
    const account = { name: "Ana", email: "a@b" };
    const { s, src } = await loaded({ stage, localOnly, account, data: { notes: { n1: { id: "n1" } } } }, { inShell, session });
    expect(s.stage).toBe(want);
    expect(s.account).toEqual(keepsAccount ? account : null);
    expect(src.hasSession).toHaveBeenCalledTimes(asked ? 1 : 0);
    expect(Object.keys(s.data.notes)).toEqual(["n1"]);
    expect(s.index.activeNoteCount).toBe(1);
  });

  it.each([
    // stage, settings, stored collapsed, localOnly → collapsed, hidden, view, sync
    ["app", {}, false, false, false, false, "today", "ok"],
    ["app", { startCollapsed: true }, false, true, true, false, null, "local"],
    ["app", {}, true, false, true, false, "today", "ok"],
    ["app", { place: "top" }, false, false, false, true, "today", "ok"],
    ["setup", { place: "top" }, false, true, false, false, null, "local"],
  ])("start-up corrections for %s %j", async (stage, settings, collapsed, localOnly, wantCollapsed, hidden, view, sync) => {
    const { s } = await loaded({ stage, settings, collapsed, localOnly }, { inShell: false });
    expect(s).toMatchObject({ collapsed: wantCollapsed, hidden, view, sync, dirtyAt: 0 });
  });

  it("announces a store file that was moved aside, once, until dismissed", async () => {
    const { s } = await loaded(null, { movedAside: "/home/ana/.local/share/app.vindle.desktop/vindle.json.roto-1" });
    expect(s.toasts).toEqual([
      {
        id: MOVED_ASIDE_TOAST,
        title: "Tus datos anteriores no se pudieron leer.",
        body: "Guardamos una copia en /home/ana/.local/share/app.vindle.desktop/vindle.json.roto-1",
        sticky: true,
      },
    ]);
    expect((await loaded(null)).s.toasts).toEqual([]);
  });

  it("stays unloaded when the store cannot be read", async () => {
    const t = makeStore();
    const src = source(null);
    src.read = vi.fn(async () => {
      throw new Error("no se pudo leer");
    });
    await expect(loadSavedState(t.store, src)).rejects.toThrow("no se pudo leer");
    expect(t.s().loaded).toBe(false);
  });
});

describe("the value written", () => {
  it("holds the ten persisted fields in order and writes the stage auth as welcome", () => {
    const t = makeStore();
    t.seed({ stage: "auth", view: "notes" });
    const v = persistedState(t.s());
    expect(Object.keys(v)).toEqual([...PERSISTED_KEYS]);
    expect(v.stage).toBe("welcome");
  });
});

describe("the save rule", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  type Write = (text: string) => Promise<void>;
  function setup(write = vi.fn<Write>(async () => undefined)) {
    const t = makeStore();
    const rule = startSaveRule(t.store, write);
    const written = () => write.mock.calls.map((c) => JSON.parse(c[0]));
    return { t, write, rule, written };
  }

  it("writes once, 300 ms after the last of a burst of changes", async () => {
    const { t, write, written } = setup();
    for (let i = 0; i < 10; i++) {
      t.s().addNote({ title: `n${i}` });
      await vi.advanceTimersByTimeAsync(100);
    }
    expect(write).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS - 100 - 1);
    expect(write).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(write).toHaveBeenCalledTimes(1);
    expect(Object.keys(written()[0].data.notes)).toHaveLength(10);
  });

  it.each([
    ["a view", (t: ReturnType<typeof makeStore>) => t.s().go({ kind: "notes" }), 0],
    ["showing the panel", (t: ReturnType<typeof makeStore>) => t.s().showPanel(), 0],
    ["the sync status", (t: ReturnType<typeof makeStore>) => t.s().setSync("syncing"), 0],
    ["collapsing the panel", (t: ReturnType<typeof makeStore>) => t.s().setCollapsed(true), 1],
    ["a timer", (t: ReturnType<typeof makeStore>) => t.s().updateTimers(() => []), 1],
    ["the settings", (t: ReturnType<typeof makeStore>) => t.s().setSettings(defaultSettings()), 1],
  ])("%s gives %i writes", async (_, act, writes) => {
    const { t, write } = setup();
    act(t);
    await vi.advanceTimersByTimeAsync(1000);
    expect(write).toHaveBeenCalledTimes(writes);
  });

  it("keeps a failed write pending, retries with a growing delay, tells the user, and loses nothing", async () => {
    let failing = true;
    const write = vi.fn<Write>(async () => {
      if (failing) throw new Error("No queda espacio en el disco");
    });
    const { t, written } = setup(write);
    t.s().setCollapsed(true);
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS);
    expect(write).toHaveBeenCalledTimes(1);
    expect(t.s().toasts).toEqual([
      { id: SAVE_ERROR_TOAST, title: "No se pudieron guardar tus cambios", body: "No queda espacio en el disco", sticky: true },
    ]);

    // Changes while failing wait for the retry instead of hurrying it.
    t.s().addNote({ title: "mientras falla" });
    await vi.advanceTimersByTimeAsync(RETRY_FIRST_MS - 1);
    expect(write).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(write).toHaveBeenCalledTimes(2);

    // 1 s, 2 s, 4 s, ... up to 30 s between tries.
    const times: number[] = [];
    let last = Date.now();
    write.mockImplementation(async () => {
      times.push(Date.now() - last);
      last = Date.now();
      throw new Error("No queda espacio en el disco");
    });
    last = Date.now();
    await vi.advanceTimersByTimeAsync(200_000);
    expect(times.slice(0, 7)).toEqual([2000, 4000, 8000, 16000, 30000, 30000, 30000]);
    expect(t.s().toasts).toHaveLength(1);

    failing = false;
    write.mockImplementation(async () => undefined);
    await vi.advanceTimersByTimeAsync(RETRY_MAX_MS);
    const final = written()[written().length - 1];
    expect(final.collapsed).toBe(true);
    expect(Object.values(final.data.notes).map((n) => (n as { title: string }).title)).toEqual(["mientras falla"]);
    expect(t.s().toasts).toEqual([]);

    // Back to normal: the next change is written 300 ms later.
    const n = write.mock.calls.length;
    t.s().setCollapsed(false);
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS);
    expect(write).toHaveBeenCalledTimes(n + 1);
  });

  it("flushes a pending change at once when the panel is hidden or when asked", async () => {
    const { t, write, rule } = setup();
    t.s().setCollapsed(true);
    t.s().toggleFromShortcut();
    await vi.advanceTimersByTimeAsync(0);
    expect(write).toHaveBeenCalledTimes(1);

    t.s().addNote();
    expect(rule.pending()).toBe(true);
    await rule.flush();
    expect(write).toHaveBeenCalledTimes(2);
    expect(rule.pending()).toBe(false);
    await rule.flush();
    expect(write).toHaveBeenCalledTimes(2);
  });

  it("a flush waits for the write in progress and settles even when it fails", async () => {
    let finish: (() => void) | null = null;
    const write = vi.fn<Write>(() => new Promise<void>((ok) => (finish = ok)));
    const { t, rule } = setup(write);
    t.s().setCollapsed(true);
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS);
    let settled = false;
    const flushed = rule.flush().then(() => (settled = true));
    await vi.advanceTimersByTimeAsync(0);
    expect(settled).toBe(false);
    finish!();
    await flushed;
    expect(settled).toBe(true);

    write.mockRejectedValueOnce(new Error("solo lectura"));
    t.s().setCollapsed(false);
    await expect(rule.flush()).resolves.toBeUndefined();
    expect(t.s().toasts[0]).toMatchObject({ id: SAVE_ERROR_TOAST, body: "solo lectura" });
  });

  it("never lets a slow write land after a newer one", async () => {
    const landed: boolean[] = [];
    const write = vi.fn(async (text: string) => {
      const { collapsed } = JSON.parse(text) as { collapsed: boolean };
      await new Promise((r) => setTimeout(r, collapsed ? 1000 : 10));
      landed.push(collapsed);
    });
    const { t } = setup(write);
    t.s().setCollapsed(true);
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS);
    t.s().setCollapsed(false);
    await vi.advanceTimersByTimeAsync(5000);
    expect(landed).toEqual([true, false]);
  });

  it("writes nothing once halted or stopped", async () => {
    const { t, write, rule } = setup();
    t.s().setCollapsed(true);
    rule.halt();
    await rule.flush();
    await vi.advanceTimersByTimeAsync(1000);
    t.s().setCollapsed(false);
    await vi.advanceTimersByTimeAsync(1000);
    expect(write).not.toHaveBeenCalled();

    const other = setup();
    other.t.s().setCollapsed(true);
    other.rule.stop();
    await vi.advanceTimersByTimeAsync(1000);
    expect(other.write).not.toHaveBeenCalled();
  });
});
