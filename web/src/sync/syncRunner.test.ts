// The sync runner on a real store with a stand-in cycle: single flight, adoption, the outcome of
// a failure, the scheduler, pausing and logout.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { emptyData, mergeData } from "../data/dataHelpers";
import type { AppData } from "../data/records";
import { makeStore } from "../store/testing";
import { byId, makeList, makeNote } from "../views/testing/fixtures";
import type { CycleResult } from "./driveSync";
import { AGAIN_DELAY_MS, DIRTY_DEBOUNCE_MS, LOGOUT_FAILED_TEXT, SYNC_INTERVAL_MS, createSyncRunner } from "./syncRunner";
import type { SyncRunnerDeps } from "./syncRunner";
import { SESSION_EXPIRED_TEXT, syncOutcome } from "./syncOutcome";

const ACCOUNT = { name: "Ana María López", email: "ana@example.com" };

interface Pending {
  local: AppData;
  resolve(r: CycleResult): void;
  reject(e: unknown): void;
}

function setup(seed: Parameters<ReturnType<typeof makeStore>["seed"]>[0] = {}, over: Partial<SyncRunnerDeps> = {}) {
  const t = makeStore();
  t.seed({ stage: "app", account: ACCOUNT, localOnly: false, sync: "ok", ...seed });
  const pending: Pending[] = [];
  let wake: (() => void) | null = null;
  const deps: SyncRunnerDeps = {
    cycle: (local) => new Promise<CycleResult>((resolve, reject) => pending.push({ local, resolve, reject })),
    configured: true,
    device: "win",
    signOut: vi.fn(async () => {}),
    forgetDriveFile: vi.fn(),
    watchWindow: (w) => {
      wake = w;
      return () => {
        wake = null;
      };
    },
    now: () => 1_000,
    ...over,
  };
  const runner = createSyncRunner(t.store, deps);
  /** Ends the oldest waiting cycle: Drive held `remote`; the answer is what the real cycle gives. */
  const answer = async (remote: AppData = emptyData()) => {
    const p = pending.shift()!;
    const merged = mergeData(p.local, remote);
    const incoming = Object.keys(remote.lists).filter((id) => p.local.lists[id] !== remote.lists[id]).length;
    p.resolve({ merged, unknown: {}, remoteChanged: true, incoming, keptOriginals: [] });
    await vi.advanceTimersByTimeAsync(0);
  };
  const fail = async (error: unknown) => {
    pending.shift()!.reject(error);
    await vi.advanceTimersByTimeAsync(0);
  };
  /** A user edit a moment after the previous one. */
  const edit = (name: string) => {
    t.clock.t += 10;
    t.store.getState().addFolder(name);
  };
  return { ...t, runner, deps, pending, answer, fail, edit, wake: () => wake?.() };
}

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

describe("outcome of a failed run", () => {
  it.each<[string, unknown, string, string | null]>([
    ["no stored session", new Error("NO_SESSION"), "error", SESSION_EXPIRED_TEXT],
    ["a refused session", new Error("SESSION_EXPIRED"), "error", SESSION_EXPIRED_TEXT],
    ["the platform's fetch failure", new TypeError("Failed to fetch"), "offline", null],
    ["WebKit's load failure", new TypeError("Load failed"), "offline", null],
    ["a network error", new TypeError("NetworkError when attempting to fetch resource."), "offline", null],
    ["the native tier without network", new Error("Sin conexión con Google: timeout"), "offline", null],
    ["a rejection that is no error", "fetch aborted", "offline", null],
    ["Drive's 403", new Error("Google Drive respondió 403: rate"), "error", "Google Drive respondió 403: rate"],
    ["a long text", new Error("x".repeat(150)), "error", "x".repeat(140)],
  ])("%s", (_, error, sync, syncError) => {
    expect(syncOutcome(error)).toEqual({ sync, syncError });
  });
});

describe("syncNow", () => {
  it("shows syncing when forced or not ok, then ok with the time", async () => {
    const t = setup({ sync: "error", syncError: "viejo" });
    const run = t.runner.syncNow();
    expect(t.s().sync).toBe("syncing");
    await t.answer();
    await run;
    expect([t.s().sync, t.s().syncAt, t.s().syncError]).toEqual(["ok", 1_000, null]);

    void t.runner.syncNow();
    expect(t.s().sync).toBe("ok");
    await t.answer();
    void t.runner.syncNow(true);
    expect(t.s().sync).toBe("syncing");
  });

  it("runs one cycle at a time; calls during it make one more run 800 ms after it", async () => {
    const t = setup();
    void t.runner.syncNow();
    void t.runner.syncNow();
    void t.runner.syncNow(true);
    expect(t.pending).toHaveLength(1);
    await t.answer();
    await vi.advanceTimersByTimeAsync(AGAIN_DELAY_MS - 1);
    expect(t.pending).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(t.pending).toHaveLength(1);
    await t.answer();
    await vi.advanceTimersByTimeAsync(AGAIN_DELAY_MS * 2);
    expect(t.pending).toHaveLength(0);
  });

  it("merges against a copy taken at the start and keeps edits made during the cycle", async () => {
    const t = setup({ data: { ...emptyData(), lists: byId(makeList({ id: "l1", updatedAt: 10 })) } });
    void t.runner.syncNow();
    t.s().addList({ name: "Durante", type: "tareas", icon: "listTodo", color: "violeta", folderId: null });
    expect(Object.keys(t.pending[0].local.lists)).toEqual(["l1"]);
    const remote = { ...emptyData(), lists: byId(makeList({ id: "l1", updatedAt: 20, name: "De Drive" }), makeList({ id: "r", updatedAt: 5 })) };
    await t.answer(remote);
    const names = Object.values(t.s().data.lists).map((l) => l.name);
    expect(names).toEqual(["De Drive", "Lista", "Durante"]);
    await vi.advanceTimersByTimeAsync(AGAIN_DELAY_MS);
    expect(t.pending).toHaveLength(1);
  });

  it("adopts the merged document only when something came in, without a dirty stamp", async () => {
    const t = setup({ data: { ...emptyData(), notes: byId(makeNote({ id: "n1", updatedAt: 10 })) } });
    const before = t.s().data;
    void t.runner.syncNow();
    await t.answer();
    expect(t.s().data).toBe(before);
    void t.runner.syncNow();
    await t.answer({ ...emptyData(), lists: byId(makeList({ id: "l9", updatedAt: 3 })) });
    expect(Object.keys(t.s().data.lists)).toEqual(["l9"]);
    expect(t.s().dirtyAt).toBe(0);
  });

  it("leaves the document untouched and records the outcome when the cycle fails", async () => {
    const t = setup({ data: { ...emptyData(), notes: byId(makeNote({ id: "n1", updatedAt: 10 })) } });
    const before = t.s().data;
    void t.runner.syncNow();
    await t.fail(new Error("Google Drive respondió 500"));
    expect([t.s().sync, t.s().syncError, t.s().data]).toEqual(["error", "Google Drive respondió 500", before]);
  });

  it.each<[string, Record<string, unknown>, Partial<SyncRunnerDeps>]>([
    ["a local-only user", { localOnly: true, sync: "local" }, {}],
    ["no account", { account: null }, {}],
    ["onboarding", { stage: "setup" }, {}],
    ["paused", { sync: "paused" }, {}],
    ["no sign-in on this page", {}, { configured: false }],
  ])("does nothing for %s", async (_, seed, deps) => {
    const t = setup(seed, deps);
    const sync = t.s().sync;
    await t.runner.syncNow(true);
    expect([t.pending.length, t.s().sync]).toEqual([0, sync]);
  });

  it("keeps the pause of a user who paused during a run", async () => {
    const t = setup();
    void t.runner.syncNow(true);
    t.runner.setPaused(true);
    await t.answer();
    expect(t.s().sync).toBe("paused");
    t.runner.setPaused(false);
    expect(t.s().sync).toBe("syncing");
    t.runner.setPaused(true);
    await t.fail(new Error("Failed to fetch"));
    expect(t.s().sync).toBe("paused");
  });
});

describe("the scheduler", () => {
  it("runs at once, every 20 s, on focus or network, and 2.5 s after the last edit", async () => {
    const t = setup();
    const stop = t.runner.startLoop();
    expect(t.pending).toHaveLength(1);
    await t.answer();

    await vi.advanceTimersByTimeAsync(SYNC_INTERVAL_MS);
    expect(t.pending).toHaveLength(1);
    await t.answer();

    t.wake();
    expect(t.pending).toHaveLength(1);
    await t.answer();

    t.edit("Uno");
    await vi.advanceTimersByTimeAsync(DIRTY_DEBOUNCE_MS - 100);
    t.edit("Dos");
    await vi.advanceTimersByTimeAsync(DIRTY_DEBOUNCE_MS - 1);
    expect(t.pending).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(t.pending).toHaveLength(1);
    await t.answer();

    stop();
    t.wake();
    await vi.advanceTimersByTimeAsync(SYNC_INTERVAL_MS * 2);
    expect(t.pending).toHaveLength(0);
  });

  it("a debounce pending at stop still fires and checks canSync", async () => {
    const t = setup();
    const stop = t.runner.startLoop();
    await t.answer();
    t.edit("Uno");
    stop();
    await vi.advanceTimersByTimeAsync(DIRTY_DEBOUNCE_MS);
    expect(t.pending).toHaveLength(1);
    await t.answer();
    const again = t.runner.startLoop();
    await t.answer();
    t.edit("Dos");
    again();
    t.runner.setPaused(true);
    await vi.advanceTimersByTimeAsync(DIRTY_DEBOUNCE_MS);
    expect(t.pending).toHaveLength(0);
  });

  it("runs nothing while paused; resuming with the toggle runs at once", async () => {
    const t = setup();
    t.runner.startLoop();
    await t.answer();
    t.runner.togglePause();
    expect(t.s().sync).toBe("paused");
    expect(t.s().toasts.map((x) => x.title)).toEqual(["Sincronización en pausa"]);
    t.edit("Uno");
    t.wake();
    await t.runner.syncNow(true);
    await vi.advanceTimersByTimeAsync(SYNC_INTERVAL_MS);
    expect(t.pending).toHaveLength(0);

    t.runner.togglePause();
    expect(t.s().sync).toBe("syncing");
    expect(t.s().toasts.map((x) => x.title)).toEqual(["Sincronización reanudada"]);
    expect(t.pending).toHaveLength(1);
  });

  it.each([
    ["a local-only user", { localOnly: true, account: { name: "", email: "" }, sync: "local" as const }],
    ["a user without an account", { localOnly: false, account: null, stage: "welcome" as const, sync: "local" as const }],
  ])("the pause toggle pauses and resumes for %s, with its notices and no run", async (_, seed) => {
    const t = setup(seed);
    t.runner.togglePause();
    expect(t.s().sync).toBe("paused");
    t.runner.togglePause();
    expect(t.s().sync).toBe("local");
    expect(t.s().toasts.map((x) => x.title)).toEqual(["Sincronización en pausa", "Sincronización reanudada"]);
    await vi.advanceTimersByTimeAsync(SYNC_INTERVAL_MS);
    expect(t.pending).toHaveLength(0);
  });
});

describe("logout", () => {
  const withData = () => ({ data: { ...emptyData(), notes: byId(makeNote({ id: "n1", updatedAt: 10 })) } });

  it("uploads, signs out, forgets the file and empties the document", async () => {
    const t = setup(withData());
    const out = t.runner.logout();
    expect(t.pending).toHaveLength(1);
    expect(Object.keys(t.pending[0].local.notes)).toEqual(["n1"]);
    await t.answer();
    expect(await out).toBe(true);
    expect(t.deps.signOut).toHaveBeenCalledOnce();
    expect(t.deps.forgetDriveFile).toHaveBeenCalledOnce();
    expect(t.s().data).toEqual(emptyData());
    expect([t.s().stage, t.s().account, t.s().localOnly, t.s().sync, t.s().authPhase, t.s().view]).toEqual(["welcome", null, false, "local", "idle", null]);
    expect(t.s().dataOwner).toBeNull();
  });

  it("uploads even while paused", async () => {
    const t = setup({ ...withData(), sync: "paused" });
    const out = t.runner.logout();
    expect(t.pending).toHaveLength(1);
    expect(t.s().sync).toBe("paused");
    await t.answer();
    expect(await out).toBe(true);
    expect(t.s().data).toEqual(emptyData());
  });

  it("waits for the run in progress, then uploads what changed since", async () => {
    const t = setup(withData());
    void t.runner.syncNow();
    const out = t.runner.logout();
    t.s().addNote({ title: "Última" });
    await t.answer();
    expect(t.pending).toHaveLength(1);
    expect(Object.values(t.pending[0].local.notes).map((n) => n.title)).toContain("Última");
    await t.answer();
    expect(await out).toBe(true);
    await vi.advanceTimersByTimeAsync(AGAIN_DELAY_MS * 2);
    expect(t.pending).toHaveLength(0);
  });

  it("stops when the upload fails: the data, the account and the stage stay, and a notice says why", async () => {
    const t = setup(withData());
    const before = t.s().data;
    const out = t.runner.logout();
    await t.fail(new TypeError("Load failed"));
    expect(await out).toBe(false);
    expect(t.deps.signOut).not.toHaveBeenCalled();
    expect([t.s().data, t.s().account, t.s().stage, t.s().sync]).toEqual([before, ACCOUNT, "app", "offline"]);
    expect(t.s().toasts.map((x) => x.title)).toEqual([LOGOUT_FAILED_TEXT]);
    expect(t.runner.logout()).toBeInstanceOf(Promise);
    expect(t.pending).toHaveLength(1);
  });

  it("with the Google session gone, returns to the welcome and keeps the document for the next sign-in", async () => {
    const t = setup(withData());
    const before = t.s().data;
    const out = t.runner.logout();
    await t.fail(new Error("SESSION_EXPIRED"));
    expect(await out).toBe(true);
    expect(t.deps.signOut).toHaveBeenCalledOnce();
    expect([t.s().data, t.s().stage, t.s().account, t.s().dataOwner]).toEqual([before, "welcome", null, ACCOUNT.email]);
  });

  it("a local-only user goes back to the welcome with the data kept", async () => {
    const t = setup({ ...withData(), localOnly: true, account: { name: "", email: "" }, sync: "local" });
    const before = t.s().data;
    expect(await t.runner.logout()).toBe(true);
    expect(t.pending).toHaveLength(0);
    expect(t.deps.signOut).not.toHaveBeenCalled();
    expect([t.s().data, t.s().stage, t.s().localOnly, t.s().account]).toEqual([before, "welcome", false, null]);
  });

  it("a second logout while one runs does nothing", async () => {
    const t = setup(withData());
    const first = t.runner.logout();
    expect(await t.runner.logout()).toBe(false);
    expect(t.s().stage).toBe("app");
    await t.answer();
    expect(await first).toBe(true);
  });
});

describe("what a cycle kept and did not know", () => {
  it("hands the cycle the unknown members and the keeper, announces each kept original once, and adopts the merged members", async () => {
    const keepOriginal = vi.fn(async () => "/datos/x.json");
    const t = setup({}, { keepOriginal });
    t.store.getState().adoptUnknownData({ habits: { h1: { id: "h1" } } });
    void t.runner.syncNow();
    const p = t.pending.shift()!;
    p.resolve({
      merged: p.local,
      unknown: { habits: { h1: { id: "h1" }, h2: { id: "h2" } } },
      remoteChanged: true,
      incoming: 0,
      keptOriginals: ["/datos/vindle-drive-1.json", "/datos/vindle-drive-2.json"],
    });
    await vi.advanceTimersByTimeAsync(0);
    expect(t.s().toasts.map((x) => [x.title, x.body])).toEqual([
      ["Reparamos tus datos de Google Drive.", "El archivo original quedó en /datos/vindle-drive-1.json"],
      ["Reparamos tus datos de Google Drive.", "El archivo original quedó en /datos/vindle-drive-2.json"],
    ]);
    expect(Object.keys(t.s().unknown.data.habits as object)).toEqual(["h1", "h2"]);
  });

  it("passes the local members and the keeper to the cycle", async () => {
    const keepOriginal = vi.fn(async () => "/datos/x.json");
    const seen: unknown[] = [];
    const t = setup({}, { keepOriginal, cycle: async (local, _device, options) => {
      seen.push(options);
      return { merged: local, unknown: options.unknown ?? {}, remoteChanged: false, incoming: 0, keptOriginals: [] };
    } });
    t.store.getState().adoptUnknownData({ futuro: 1 });
    await t.runner.syncNow();
    expect(seen).toEqual([{ unknown: { futuro: 1 }, keepOriginal }]);
  });
});
