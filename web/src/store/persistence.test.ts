import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { PERSISTED_KEYS } from "../data/persisted";
import { defaultSettings } from "../data/settings";
import {
  CHANGED_ELSEWHERE_TOAST, MOVED_ASIDE_TOAST, RETRY_FIRST_MS, RETRY_MAX_MS, SAVE_DELAY_MS, SAVE_ERROR_TOAST, loadSavedState, persistedState, startSaveRule,
} from "./persistence";
import type { MovedAside, StateSource } from "./persistence";
import { makeStore } from "./testing";

const COPY = "/home/ana/.local/share/app.vindle.desktop/vindle.json.copy-20260305T100000Z";

function source(stored: unknown, { inShell = true, session = true, movedAside = null as MovedAside | null } = {}) {
  const src: StateSource & { hasSession: ReturnType<typeof vi.fn>; copyAside: ReturnType<typeof vi.fn> } = {
    open: vi.fn(async () => movedAside),
    read: vi.fn(async () => stored),
    inShell,
    hasSession: vi.fn(async () => session),
    copyAside: vi.fn(async () => COPY),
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
    // Data left without its session stays that account's.
    expect(s.dataOwner).toBe(keepsAccount ? null : account.email);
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
    const { s } = await loaded(null, { movedAside: { path: "/home/ana/.local/share/app.vindle.desktop/vindle.json.roto-1", repaired: false } });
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

  describe("a stored state that cannot be taken as it stands", () => {
    const T = 1772712000000;
    const note = (id: string, title = "Nota") => ({ id, title, html: "", pinned: false, listId: null, files: [], device: "linux", createdAt: T, updatedAt: T });
    const good = { stage: "app", localOnly: true, data: { notes: { n1: note("n1"), n2: note("n2") } } };

    it.each([
      ["the state stored as its text", JSON.stringify(good), ["n1", "n2"]],
      ["the data stored as its text", { ...good, data: JSON.stringify(good.data) }, ["n1", "n2"]],
      ["a collection stored as an array", { ...good, data: { notes: [note("n1"), note("n2")] } }, ["n1", "n2"]],
      ["ids that differ from their keys", { ...good, data: { notes: { a: note("n1"), b: note("n2") } } }, ["n1", "n2"]],
      ["an id that another record claims", { ...good, data: { notes: { n1: note("n1"), b: note("n1", "otra") , n2: note("n2") } } }, ["n1", "n2"]],
      ["a field of the wrong type", { ...good, data: { notes: { n1: { ...note("n1"), title: 7 }, n2: note("n2") } } }, ["n1", "n2"]],
      ["a number beyond the double range", { ...good, focusLog: { "2026-03-05": Infinity } }, ["n1", "n2"]],
    ])("%s: the records it can use are kept, and the original is copied aside and announced", async (_, stored, notes) => {
      const { s, src } = await loaded(stored);
      expect(Object.keys(s.data.notes)).toEqual(notes);
      expect(s.stage).toBe("app");
      expect(src.copyAside).toHaveBeenCalledTimes(1);
      expect(s.toasts).toEqual([{ id: MOVED_ASIDE_TOAST, title: "Reparamos tus datos al abrirlos.", body: `El archivo original quedó en ${COPY}`, sticky: true }]);
    });

    it.each([
      ["an array", [good]],
      ["a number", 5],
      ["a text that is no state", "[1,2]"],
      ["true", true],
    ])("a state that is %s, of which nothing could be used, is copied aside and announced as unreadable", async (_, stored) => {
      const { s, src } = await loaded(stored);
      expect(s.stage).toBe("welcome");
      expect(src.copyAside).toHaveBeenCalledTimes(1);
      expect(s.toasts).toEqual([{ id: MOVED_ASIDE_TOAST, title: "Tus datos anteriores no se pudieron leer.", body: `Guardamos una copia en ${COPY}`, sticky: true }]);
    });

    it("a file the store already kept a copy of (a repeated key) is not copied twice", async () => {
      const { s, src } = await loaded({ ...good, data: { notes: [note("n1")] } }, { movedAside: { path: COPY, repaired: true } });
      expect(src.copyAside).not.toHaveBeenCalled();
      expect(s.toasts.map((t) => [t.title, t.body])).toEqual([["Reparamos tus datos al abrirlos.", `El archivo original quedó en ${COPY}`]]);
    });

    it("is written once as mended at the start, so the next start neither copies nor announces it", async () => {
      vi.useFakeTimers();
      try {
        const texts: string[] = [];
        for (let start = 1; start <= 2; start++) {
          const t = makeStore();
          const src = source(texts.length ? JSON.parse(texts[texts.length - 1]) : { ...good, data: { notes: [note("n1"), note("n2")] } });
          const { saveOwed } = await loadSavedState(t.store, src);
          const rule = startSaveRule(t.store, async (text) => void texts.push(text), saveOwed);
          await vi.advanceTimersByTimeAsync(1000);
          rule.stop();
          expect([start, src.copyAside.mock.calls.length, t.s().toasts.length, texts.length]).toEqual(start === 1 ? [1, 1, 1, 1] : [2, 0, 0, 1]);
          expect(Object.keys(t.s().data.notes)).toEqual(["n1", "n2"]);
        }
      } finally {
        vi.useRealTimers();
      }
    });

    it("a sound state, or one only missing fields, is taken as it stands", async () => {
      for (const stored of [undefined, null, good, { stage: "welcome", settings: { theme: "dark" }, data: { notes: { n1: { id: "n1" } } } }]) {
        const { s, src } = await loaded(stored);
        expect(src.copyAside).not.toHaveBeenCalled();
        expect(s.toasts).toEqual([]);
      }
    });

    it("stays unloaded when the copy cannot be made, so nothing writes over the original", async () => {
      const t = makeStore();
      const src = source({ ...good, data: { notes: [note("n1")] } });
      src.copyAside = vi.fn(async () => {
        throw new Error("disco lleno");
      });
      await expect(loadSavedState(t.store, src)).rejects.toThrow("disco lleno");
      expect(t.s().loaded).toBe(false);
    });

    it("drops what is nested too deep, keeps the rest, and writes it back", async () => {
      let deep: unknown = "fondo";
      for (let i = 0; i < 100_000; i++) deep = { deep };
      const { s, src } = await loaded({ ...good, settings: { futureKey: deep, theme: "dark" } });
      expect(src.copyAside).toHaveBeenCalledTimes(1);
      expect(s.settings.theme).toBe("dark");
      expect(Object.keys(s.data.notes)).toEqual(["n1", "n2"]);
      expect(() => JSON.stringify(persistedState(s))).not.toThrow();
    });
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

  type Write = (text: string) => Promise<string | null | void>;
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

  it("announces a copy of a file another program changed, which the write kept before writing over it", async () => {
    const { t } = setup(vi.fn<Write>(async () => "/datos/vindle.json.copy-2"));
    t.s().addNote({ title: "n" });
    await vi.advanceTimersByTimeAsync(1000);
    expect(t.s().toasts.map((x) => [x.id, x.title, x.body, x.sticky])).toEqual([
      [CHANGED_ELSEWHERE_TOAST, "Otro programa cambió tus datos mientras Vindle estaba abierto.", "Guardamos ese archivo en /datos/vindle.json.copy-2", true],
    ]);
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

  it("counts a state that cannot be made into text as a failed write, and writes once it can", async () => {
    const { t, write, written } = setup();
    let deep: Record<string, unknown> = {};
    for (let i = 0; i < 100_000; i++) deep = { deep };
    t.s().setSettings({ ...t.s().settings, ...{ deep } });
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS);
    expect(write).not.toHaveBeenCalled();
    expect(t.s().toasts).toEqual([expect.objectContaining({ id: SAVE_ERROR_TOAST, title: "No se pudieron guardar tus cambios" })]);
    expect(t.s().toasts[0].body).toMatch(/call stack/i);

    // Later edits are kept and written by the retry once the value can be written again.
    t.s().addNote({ title: "después" });
    t.s().setSettings({ ...t.s().settings, ...{ deep: null } });
    await vi.advanceTimersByTimeAsync(RETRY_FIRST_MS);
    expect(write).toHaveBeenCalledTimes(1);
    expect(Object.values(written()[0].data.notes).map((n) => (n as { title: string }).title)).toEqual(["después"]);
    expect(t.s().toasts).toEqual([]);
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
