import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installHost, makeFakeHost } from "../sync/testing/fakeHost";
import type { Answer } from "../sync/testing/fakeHost";

type Fake = ReturnType<typeof makeFakeHost>;

interface Setup {
  answers?: Record<string, Answer>;
  configured?: boolean;
  browser?: boolean;
}

const OFFER = { version: "0.1.6", date: "2026-03-01T10:00:00Z", body: "Arreglos." };

// A fresh module graph on a fake host: the updater's module state starts empty every time.
async function setup({ answers = {}, configured = true, browser = false }: Setup = {}) {
  const fake: Fake = makeFakeHost({
    config: { updaterConfigured: configured },
    answers: { "app.version": () => "0.1.5", "updater.check": () => OFFER, ...answers },
  });
  installHost(browser ? undefined : fake.host);
  const mod = await import("./updater");
  const { useUpdater } = await import("../store/updaterStore");
  const { registerUpdateDialog } = await import("./updateDialog");
  const opened: { state: string; current: string; next?: string }[] = [];
  registerUpdateDialog(async (info) => void opened.push(info));
  const state = () => useUpdater.getState();
  const dialogs = () => opened;
  const progress = () => fake.emitsOf("update-progress");
  return { fake, mod, state, dialogs, progress };
}

async function settle() {
  for (let i = 0; i < 10; i++) await Promise.resolve();
}

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("checking", () => {
  it.each([
    ["no newer version, automatic", () => null, false, { phase: "latest" }, []],
    ["no newer version, manual", () => null, true, { phase: "latest" }, [{ state: "latest", current: "" }]],
    ["a newer version", () => OFFER, false, { phase: "available", next: "0.1.6", progress: 0 }, [{ state: "available", next: "0.1.6" }]],
    ["a failure, automatic", () => { throw new Error("UPDATER_TIMED_OUT: no se pudo buscar actualizaciones: se agotó el tiempo de espera"); }, false,
      { phase: "error", error: "UPDATER_TIMED_OUT: no se pudo buscar actualizaciones: se agotó el tiempo de espera" }, []],
    ["a failure, manual", () => { throw new Error("UPDATER_HTTP_STATUS: no se pudo buscar actualizaciones: el servidor respondió 404"); }, true,
      { phase: "error", error: "UPDATER_HTTP_STATUS: no se pudo buscar actualizaciones: el servidor respondió 404" },
      [{ state: "check-error", failure: "UPDATER_HTTP_STATUS" }]],
    ["a release it cannot use, manual", () => { throw new Error("UPDATER_BAD_MANIFEST: el manifiesto de actualización no es válido: \"9\" no es una versión semántica"); }, true,
      { phase: "error" }, [{ state: "check-error", failure: "UPDATER_BAD_MANIFEST" }]],
    ["an answer without a version", () => ({ date: "x" }), false, { phase: "error" }, []],
  ])("%s", async (_name, check, manual, expected, dialogs) => {
    const t = await setup({ answers: { "updater.check": check } });
    await t.mod.checkForUpdate({ manual });
    expect(t.state()).toMatchObject(expected);
    if (expected.phase !== "available") expect(t.state().next).toBeUndefined();
    expect(t.dialogs()).toHaveLength(dialogs.length);
    dialogs.forEach((d, i) => expect(t.dialogs()[i]).toMatchObject(d));
    expect(t.progress()).toEqual([]);
    expect(t.fake.callsOf("updater.check")[0].args).toEqual({ timeoutMs: 20000 });
  });

  it("shows at most 160 characters of a failure", async () => {
    const t = await setup({ answers: { "updater.check": () => { throw new Error("x".repeat(300)); } } });
    await t.mod.checkForUpdate();
    expect(t.state().error).toBe("x".repeat(160));
  });

  it("a copy without an update server stops offering updates", async () => {
    const t = await setup({
      answers: { "updater.check": () => { throw new Error("UPDATER_NOT_CONFIGURED: esta copia de Vindle no tiene configuradas las actualizaciones"); } },
    });
    await t.mod.checkForUpdate({ manual: true });
    expect(t.state()).toMatchObject({ enabled: false, phase: "idle" });
    expect(t.dialogs()).toEqual([]);
    await t.mod.checkForUpdate({ manual: true });
    expect(t.fake.callsOf("updater.check")).toHaveLength(1);
  });

  it.each([
    ["in a plain browser", { browser: true }],
    ["without an update server", { configured: false }],
  ])("never runs %s", async (_name, opts) => {
    const t = await setup(opts);
    await t.mod.checkForUpdate({ manual: true });
    expect(t.mod.startUpdater()).toBeTypeOf("function");
    await vi.advanceTimersByTimeAsync(10_000);
    expect(t.state()).toMatchObject({ enabled: false, phase: "idle" });
    expect(t.fake.calls).toEqual([]);
  });

  it("offers a version once per run, but always on a manual check", async () => {
    const t = await setup();
    await t.mod.checkForUpdate();
    await t.mod.checkForUpdate();
    expect(t.dialogs()).toHaveLength(1);
    await t.mod.checkForUpdate({ manual: true });
    expect(t.dialogs()).toHaveLength(2);
    t.fake.host.invoke = async (cmd: string) => (cmd === "updater.check" ? { ...OFFER, version: "0.1.7" } : null);
    await t.mod.checkForUpdate();
    expect(t.dialogs().map((d) => d.next)).toEqual(["0.1.6", "0.1.6", "0.1.7"]);
  });

  it("keeps a known update through a later failed check", async () => {
    let fail = false;
    const t = await setup({ answers: { "updater.check": () => { if (fail) throw new Error("sin red"); return OFFER; } } });
    await t.mod.checkForUpdate();
    fail = true;
    await t.mod.checkForUpdate();
    expect(t.state()).toMatchObject({ phase: "error" });
    t.mod.handleUpdateChoice("now");
    await settle();
    expect(t.fake.callsOf("updater.download")).toHaveLength(1);
  });

  it("after an offer and a failed check, later offers the known version again with its number", async () => {
    let fail = false;
    const t = await setup({ answers: { "updater.check": () => { if (fail) throw new Error("sin red"); return OFFER; } } });
    await t.mod.checkForUpdate();
    fail = true;
    await t.mod.checkForUpdate({ manual: true });
    t.mod.handleUpdateChoice("later");
    expect(t.state()).toMatchObject({ phase: "available", next: "0.1.6" });
  });
});

describe("installing", () => {
  // A download whose progress events the test chooses; it fails when `fail` is set.
  function downloadWith(events: { chunkLength: number; contentLength: number | null }[], fail?: string): Record<string, Answer> {
    return {
      "updater.download": () => {
        for (const e of events) current.fake.dispatch("updater:progress", e);
        if (fail) throw new Error(fail);
        return null;
      },
    };
  }
  let current: Awaited<ReturnType<typeof setup>>;

  async function found(answers: Record<string, Answer>) {
    current = await setup({ answers });
    await current.mod.checkForUpdate();
    return current;
  }

  it("reports the share in steps of 2 % and at the end, installs after 600 ms and restarts", async () => {
    const chunks = [0, 10, 5, 10, 30, 945].map((chunkLength) => ({ chunkLength, contentLength: 1000 }));
    const t = await found(downloadWith(chunks));
    t.mod.handleUpdateChoice("now");
    await settle();
    expect(t.progress()).toEqual([
      { phase: "downloading", progress: 0 },
      { phase: "downloading", progress: 0.025 },
      { phase: "downloading", progress: 0.055 },
      { phase: "downloading", progress: 1 },
      { phase: "installing", progress: 1 },
    ]);
    expect(t.fake.callsOf("updater.install")).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(599);
    expect(t.fake.callsOf("updater.install")).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(t.fake.calls.map((c) => c.cmd).slice(-2)).toEqual(["updater.install", "process.restart"]);
  });

  it("reports nothing between the start and the end when the length is not announced", async () => {
    const t = await found(downloadWith([0, 400, 600].map((chunkLength) => ({ chunkLength, contentLength: null }))));
    t.mod.handleUpdateChoice("now");
    await settle();
    expect(t.progress()).toEqual([{ phase: "downloading", progress: 0 }, { phase: "installing", progress: 1 }]);
  });

  it("a failed download ends in an error that keeps the offer; later makes it available again", async () => {
    const t = await found(downloadWith([{ chunkLength: 0, contentLength: 10 }], "UPDATER_BAD_SIGNATURE: la actualización no pasó la verificación: la firma no corresponde al paquete descargado"));
    t.mod.handleUpdateChoice("now");
    await settle();
    expect(t.state()).toMatchObject({ phase: "error", next: "0.1.6", error: expect.stringContaining("verificación") });
    expect(t.progress().slice(-1)[0]).toEqual({ phase: "error", progress: 0, failure: "UPDATER_BAD_SIGNATURE" });
    expect(t.fake.callsOf("updater.install")).toHaveLength(0);
    t.mod.handleUpdateChoice("later");
    expect(t.state().phase).toBe("available");
    t.mod.handleUpdateChoice("now");
    await settle();
    expect(t.fake.callsOf("updater.download")).toHaveLength(2);
    expect(t.progress().slice(-2)[0]).toEqual({ phase: "downloading", progress: 0 });
  });

  it("a failed installation is told to the popup and nothing restarts", async () => {
    const t = await found({ ...downloadWith([]), "updater.install": () => { throw new Error("no se puede instalar la actualización: no se puede escribir"); } });
    t.mod.handleUpdateChoice("now");
    await vi.advanceTimersByTimeAsync(600);
    expect(t.state()).toMatchObject({ phase: "error", next: "0.1.6" });
    expect(t.fake.callsOf("process.restart")).toHaveLength(0);
  });

  it("a check does not start while an installation runs", async () => {
    const t = await found(downloadWith([]));
    t.mod.handleUpdateChoice("now");
    await settle();
    await t.mod.checkForUpdate({ manual: true });
    expect(t.fake.callsOf("updater.check")).toHaveLength(1);
  });
});

describe("answering the popup's now", () => {
  it("without a known update: a failure, so the dialog does not wait", async () => {
    const t = await setup({ answers: { "updater.check": () => null } });
    await t.mod.checkForUpdate();
    t.mod.handleUpdateChoice("now");
    expect(t.progress()).toEqual([{ phase: "error", progress: 0 }]);
    expect(t.fake.callsOf("updater.download")).toEqual([]);
  });

  it("during an installation: the current progress again", async () => {
    const t = await setup();
    await t.mod.checkForUpdate();
    t.mod.handleUpdateChoice("now");
    await settle();
    t.mod.handleUpdateChoice("now");
    expect(t.progress().slice(-2)).toEqual([{ phase: "installing", progress: 1 }, { phase: "installing", progress: 1 }]);
    expect(t.fake.callsOf("updater.download")).toHaveLength(1);
  });

  it("during a check: acts on the check's result", async () => {
    let answer: (v: unknown) => void = () => {};
    const t = await setup({ answers: { "updater.check": () => new Promise((ok) => (answer = ok)) } });
    const check = t.mod.checkForUpdate();
    expect(t.state().phase).toBe("checking");
    t.mod.handleUpdateChoice("now");
    expect(t.progress()).toEqual([]);
    answer(OFFER);
    await check;
    await settle();
    expect(t.fake.callsOf("updater.download")).toHaveLength(1);
  });
});

describe("startUpdater", () => {
  it("reads the version, checks after 4 s and every 6 hours from the start, and stops", async () => {
    const t = await setup({ answers: { "updater.check": () => null } });
    const stop = t.mod.startUpdater();
    await settle();
    expect(t.state().current).toBe("0.1.5");
    await vi.advanceTimersByTimeAsync(3_999);
    expect(t.fake.callsOf("updater.check")).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(t.fake.callsOf("updater.check")).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(21_600_000 - 4_000);
    expect(t.fake.callsOf("updater.check")).toHaveLength(2);
    expect(t.fake.listenerCount("update-choice")).toBe(1);
    stop();
    expect(t.fake.listenerCount("update-choice")).toBe(0);
    await vi.advanceTimersByTimeAsync(21_600_000);
    expect(t.fake.callsOf("updater.check")).toHaveLength(2);
  });

  it("hears the popup's choices", async () => {
    const t = await setup({ answers: { "updater.check": () => null } });
    t.mod.startUpdater();
    await settle();
    t.fake.dispatch("update-choice", "check");
    await settle();
    expect(t.dialogs()).toMatchObject([{ state: "latest", current: "0.1.5" }]);
  });

  it("a version the program does not tell leaves the running version empty", async () => {
    const t = await setup({ answers: { "app.version": () => { throw new Error("no"); } } });
    t.mod.startUpdater();
    await settle();
    expect(t.state().current).toBe("");
  });
});
