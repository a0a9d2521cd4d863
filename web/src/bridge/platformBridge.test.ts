// @vitest-environment jsdom
// The bridge in both hosts. Host facts are fixed when the module is evaluated, so each test
// installs (or removes) the host object and then loads a fresh copy of the module.
import { afterEach, describe, expect, it, vi } from "vitest";

type Call = { cmd: string; args: Record<string, unknown> };

function makeHost(answers: Record<string, (args: Record<string, unknown>) => unknown> = {}) {
  const calls: Call[] = [];
  const listeners = new Map<string, Set<(p: unknown) => void>>();
  const host = {
    label: "main",
    ready: vi.fn(),
    emit: vi.fn(async () => {}),
    emitTo: vi.fn(async () => {}),
    async invoke(cmd: string, args: Record<string, unknown> = {}) {
      calls.push({ cmd, args });
      const answer = answers[cmd];
      return answer ? answer(args) : null;
    },
    listen(event: string, cb: (p: unknown) => void) {
      if (!listeners.has(event)) listeners.set(event, new Set());
      listeners.get(event)!.add(cb);
      return () => listeners.get(event)!.delete(cb);
    },
    dispatch(event: string, payload: unknown) {
      for (const cb of listeners.get(event) ?? []) cb(payload);
    },
    listenerCount: (event: string) => listeners.get(event)?.size ?? 0,
  };
  return { host, calls };
}

async function loadBridge(host?: object) {
  vi.resetModules();
  if (host) window.__VINDLE_HOST__ = host as never;
  else delete window.__VINDLE_HOST__;
  return import("./platformBridge");
}

afterEach(() => {
  delete window.__VINDLE_HOST__;
  localStorage.clear();
  vi.restoreAllMocks();
});

describe("in a plain browser", () => {
  it("commands fail with the fixed message; wrappers resolve and do nothing", async () => {
    const b = await loadBridge();
    expect(b.isNativeShell).toBe(false);
    await expect(b.invoke("show_popup")).rejects.toThrow(new Error("Comando nativo no disponible en el navegador: show_popup"));
    await expect(b.showMain()).resolves.toBeUndefined();
    await expect(b.hideMain()).resolves.toBeUndefined();
    await expect(b.setPanelLayout({ monitor: 0, side: "left", mode: "docked", width: 300, reserve: 0, strip: false })).resolves.toBeUndefined();
    await expect(b.setGlass(true, false)).resolves.toBeUndefined();
    await expect(b.emit("x", 1)).resolves.toBeUndefined();
    await expect(b.registerShortcuts({ "Ctrl+Alt+T": () => {} })).resolves.toEqual([]);
    const off = await b.listen("tray", () => {
      throw new Error("never called");
    });
    expect(() => off()).not.toThrow();
    b.markReady();
  });

  it("lists one monitor named Pantalla with the screen's size", async () => {
    const b = await loadBridge();
    expect(await b.listMonitors()).toEqual([{ index: 0, name: "Pantalla", width: screen.width, height: screen.height, primary: true }]);
  });

  it("keeps the state in local storage under vindle:", async () => {
    const b = await loadBridge();
    expect(await b.storeGet("state")).toBeUndefined();
    await b.storeSet({ state: { a: 1 }, other: "x" });
    expect(localStorage.getItem("vindle:state")).toBe('{"a":1}');
    expect(await b.storeGet("state")).toEqual({ a: 1 });
    expect(await b.storeGet("other")).toBe("x");
    localStorage.setItem("vindle:state", "{not json");
    expect(await b.storeGet("state")).toBeUndefined();
  });

  it("rejects a write that the storage refuses, so the save rule keeps it; an unreadable storage reads as nothing", async () => {
    const b = await loadBridge();
    expect(await b.storeOpen()).toBeNull();
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    await expect(b.storeSet({ state: { big: true } })).rejects.toThrow("full");
    await expect(b.storeSetText("state", "{}")).rejects.toThrow("full");
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("denied");
    });
    expect(await b.storeGet("state")).toBeUndefined();
  });

  it.each([
    ["https://example.com/a", true],
    ["http://example.com", true],
    ["mailto:a@b.c", true],
    ["tel:+541100000000", true],
    ["javascript:alert(1)", false],
    ["file:///etc/passwd", false],
    ["data:text/html,x", false],
    ["not a url", false],
  ])("opens %s in a new tab without opener: %s", async (url, opens) => {
    const b = await loadBridge();
    const open = vi.spyOn(window, "open").mockImplementation(() => null);
    await b.openExternal(url);
    if (opens) expect(open).toHaveBeenCalledWith(url, "_blank", "noopener");
    else expect(open).not.toHaveBeenCalled();
  });

  it("reports the browser window's focus changes until unsubscribed", async () => {
    const b = await loadBridge();
    const seen: boolean[] = [];
    const off = await b.onFocusChanged((f) => seen.push(f));
    window.dispatchEvent(new Event("blur"));
    window.dispatchEvent(new Event("focus"));
    off();
    window.dispatchEvent(new Event("blur"));
    expect(seen).toEqual([false, true]);
  });
});

describe("inside the program", () => {
  it("invokes commands by name with their argument records", async () => {
    const { host, calls } = makeHost({ list_monitors: () => [{ index: 1, name: "B", width: 1, height: 2, primary: false }] });
    const b = await loadBridge(host);
    expect(b.isNativeShell).toBe(true);
    const layout = { monitor: 1, side: "right", mode: "floating", width: 288, reserve: 0, strip: false } as const;
    await b.setPanelLayout(layout);
    await b.setCenteredWindow(560, 640);
    await b.setGlass(true, false);
    await b.showMain();
    await b.showMain(false);
    await b.hideMain();
    await b.openQuickWindow();
    await b.hideQuickWindow();
    await b.setAlwaysOnTop(true);
    await b.openExternal("https://example.com");
    expect(await b.listMonitors()).toEqual([{ index: 1, name: "B", width: 1, height: 2, primary: false }]);
    expect(calls).toEqual([
      { cmd: "set_panel_layout", args: { layout } },
      { cmd: "set_centered_window", args: { width: 560, height: 640 } },
      { cmd: "set_glass", args: { dark: true, reduce: false } },
      { cmd: "set_panel_visible", args: { visible: true, focus: true } },
      { cmd: "set_panel_visible", args: { visible: true, focus: false } },
      { cmd: "set_panel_visible", args: { visible: false, focus: false } },
      { cmd: "show_quick_window", args: {} },
      { cmd: "hide_quick_window", args: {} },
      { cmd: "window.set_always_on_top", args: { on: true } },
      { cmd: "opener.open_url", args: { url: "https://example.com" } },
      { cmd: "list_monitors", args: {} },
    ]);
  });

  it("passes command errors on, except where the wrapper absorbs them", async () => {
    const fail = () => {
      throw new Error("Falta la ventana del panel");
    };
    const { host } = makeHost({ set_panel_visible: fail, set_glass: fail, list_monitors: fail });
    const b = await loadBridge(host);
    await expect(b.showMain()).rejects.toThrow("Falta la ventana del panel");
    await expect(b.invoke("set_panel_visible", {})).rejects.toThrow("Falta la ventana del panel");
    await expect(b.setGlass(false, true)).resolves.toBeUndefined();
    expect(await b.listMonitors()).toEqual([]);
  });

  it("events go through the host; the callback gets the payload; ready is sent once", async () => {
    const { host } = makeHost();
    const b = await loadBridge(host);
    const got: unknown[] = [];
    const off = await b.listen("tray", (p) => got.push(p));
    host.dispatch("tray", "note");
    off();
    host.dispatch("tray", "quick");
    expect(got).toEqual(["note"]);
    await b.emit("quick-open", { dark: true });
    await b.emitTo("popup", "popup-open", 1);
    expect(host.emit).toHaveBeenCalledWith("quick-open", { dark: true });
    expect(host.emitTo).toHaveBeenCalledWith("popup", "popup-open", 1);
    b.markReady();
    b.markReady();
    expect(host.ready).toHaveBeenCalledTimes(1);
  });

  it("reports the window's focus and blur events", async () => {
    const { host } = makeHost();
    const b = await loadBridge(host);
    const seen: boolean[] = [];
    const off = await b.onFocusChanged((f) => seen.push(f));
    host.dispatch("window:blur", null);
    host.dispatch("window:focus", null);
    off();
    host.dispatch("window:blur", null);
    expect(seen).toEqual([false, true]);
  });

  it("opens the store once, reads and writes JSON text, and saves once per call", async () => {
    const texts: Record<string, string> = { state: '{"stage":"app"}' };
    const { host, calls } = makeHost({
      "store.load": () => ({ movedAside: "/datos/vindle.json.roto", asideReason: "unreadable" }),
      "store.get_text": (a) => texts[a.key as string] ?? null,
    });
    const b = await loadBridge(host);
    const [s1, s2] = await Promise.all([b.storeGet("state"), b.storeGet("missing")]);
    expect(s1).toEqual({ stage: "app" });
    expect(s2).toBeUndefined();
    expect(await b.storeOpen()).toEqual({ path: "/datos/vindle.json.roto", repaired: false });
    await b.storeSet({ state: 1 });
    await b.storeSet({ b: 2, a: 3 });
    await b.storeSetText("state", '{"x":1}');
    expect(calls).toEqual([
      { cmd: "store.load", args: { name: "vindle.json", autoSave: false } },
      { cmd: "store.get_text", args: { name: "vindle.json", key: "state", ascii: true } },
      { cmd: "store.get_text", args: { name: "vindle.json", key: "missing", ascii: true } },
      { cmd: "store.set_text", args: { name: "vindle.json", key: "state", text: "1" } },
      { cmd: "store.save", args: { name: "vindle.json" } },
      { cmd: "store.set_text", args: { name: "vindle.json", key: "b", text: "2" } },
      { cmd: "store.set_text", args: { name: "vindle.json", key: "a", text: "3" } },
      { cmd: "store.save", args: { name: "vindle.json" } },
      { cmd: "store.set_text", args: { name: "vindle.json", key: "state", text: '{"x":1}' } },
      { cmd: "store.save", args: { name: "vindle.json" } },
    ]);
  });

  it("falls back to the value operations on a program that does not know the text ones", async () => {
    const values: Record<string, unknown> = { state: { stage: "app" } };
    const { host, calls } = makeHost({
      "store.get_text": () => {
        throw new Error('store.get_text not allowed on window "main"');
      },
      "store.get": (a) => values[a.key as string] ?? null,
    });
    const b = await loadBridge(host);
    expect(await b.storeOpen()).toBeNull();
    expect(await b.storeGet("state")).toEqual({ stage: "app" });
    expect(await b.storeGet("missing")).toBeUndefined();
    await b.storeSetText("state", '{"a":[1]}');
    await b.storeSetText("state", '{"a":[2]}');
    expect(calls.map((c) => c.cmd)).toEqual([
      "store.load", "store.get_text", "store.get", "store.get", "store.set", "store.save", "store.set", "store.save",
    ]);
    expect(calls[4].args).toEqual({ name: "vindle.json", key: "state", value: { a: [1] } });
  });

  it("passes on a real read failure instead of falling back", async () => {
    const { host, calls } = makeHost({
      "store.get_text": () => {
        throw new Error("cannot read /datos/vindle.json");
      },
    });
    const b = await loadBridge(host);
    await expect(b.storeGet("state")).rejects.toThrow("cannot read");
    expect(calls.map((c) => c.cmd)).not.toContain("store.get");
  });

  it("hands an early read to the first storeGet of its key only, and never one older than a write", async () => {
    const texts: Record<string, string> = { state: '{"n":1}' };
    const { host, calls } = makeHost({ "store.get_text": (a) => texts[a.key as string] ?? null });
    const b = await loadBridge(host);
    b.prefetchStoreText("state");
    await b.storeOpen();
    expect(calls.map((c) => c.cmd)).toEqual(["store.load", "store.get_text"]);
    texts.state = '{"n":2}';
    expect(await b.storeGet("state")).toEqual({ n: 1 });
    expect(await b.storeGet("state")).toEqual({ n: 2 });
    expect(calls.filter((c) => c.cmd === "store.get_text")).toHaveLength(2);

    b.prefetchStoreText("state");
    await b.storeSetText("state", '{"n":3}');
    texts.state = '{"n":3}';
    expect(await b.storeGet("state")).toEqual({ n: 3 });
  });

  it("opens the store at once for an early read but reads only once what it waits for has settled", async () => {
    const { host, calls } = makeHost({ "store.get_text": () => '{"n":1}' });
    const b = await loadBridge(host);
    let settle!: () => void;
    b.prefetchStoreText("state", new Promise<void>((_, reject) => (settle = () => reject(new Error("x")))));
    await b.storeOpen();
    await new Promise((r) => setTimeout(r, 0));
    expect(calls.map((c) => c.cmd)).toEqual(["store.load"]);
    settle();
    expect(await b.storeGet("state")).toEqual({ n: 1 });
    expect(calls.map((c) => c.cmd)).toEqual(["store.load", "store.get_text"]);
  });

  it("reads again when the early read failed, and passes that read's failure on", async () => {
    let reads = 0;
    const { host } = makeHost({
      "store.get_text": () => {
        reads++;
        if (reads === 1) throw new Error("lectura cortada");
        if (reads === 3) throw new Error("cannot read /datos/vindle.json");
        return '{"ok":true}';
      },
    });
    const b = await loadBridge(host);
    b.prefetchStoreText("state");
    expect(await b.storeGet("state")).toEqual({ ok: true });
    expect(reads).toBe(2);
    await expect(b.storeGet("state")).rejects.toThrow("cannot read");
  });

  it("rejects when the store cannot be opened or saved, and retries the opening later", async () => {
    let loads = 0;
    const { host } = makeHost({
      "store.load": () => {
        if (++loads === 1) throw new Error("no se pudo abrir");
        return null;
      },
      "store.save": () => {
        throw new Error("disco lleno");
      },
    });
    const b = await loadBridge(host);
    await expect(b.storeGet("state")).rejects.toThrow("no se pudo abrir");
    await expect(b.storeGet("state")).resolves.toBeUndefined();
    await expect(b.storeSet({ state: 1 })).rejects.toThrow("disco lleno");
  });

  it.each([
    [true, true, ["autostart.is_enabled"]],
    [false, false, ["autostart.is_enabled"]],
    [true, false, ["autostart.is_enabled", "autostart.enable"]],
    [false, true, ["autostart.is_enabled", "autostart.disable"]],
  ])("setAutostart(%s) with start at login %s", async (on, enabled, want) => {
    const { host, calls } = makeHost({ "autostart.is_enabled": () => enabled });
    const b = await loadBridge(host);
    await b.setAutostart(on);
    expect(calls.map((c) => c.cmd)).toEqual(want);
  });

  it("registers shortcuts in order, reports the taken ones and runs handlers on presses only", async () => {
    const { host, calls } = makeHost({
      "shortcut.unregister_all": () => {
        throw new Error("ignored");
      },
      "shortcut.register": (a) => {
        if (a.accelerator === "CommandOrControl+Alt+T") throw new Error("HotKey already registered");
        return null;
      },
    });
    const b = await loadBridge(host);
    const toggle = vi.fn();
    const quick = vi.fn();
    const collapse = vi.fn();
    const failed = await b.registerShortcuts({ "Ctrl+Alt+T": toggle, "Ctrl+Alt+N": quick, "Ctrl+\\": collapse });
    expect(failed).toEqual(["Ctrl+Alt+T"]);
    expect(calls.map((c) => [c.cmd, c.args.accelerator])).toEqual([
      ["shortcut.unregister_all", undefined],
      ["shortcut.register", "CommandOrControl+Alt+T"],
      ["shortcut.register", "CommandOrControl+Alt+N"],
      ["shortcut.register", "CommandOrControl+Backslash"],
    ]);
    host.dispatch("shortcut:pressed", { accelerator: "CommandOrControl+Alt+N", state: "Pressed" });
    host.dispatch("shortcut:pressed", { accelerator: "CommandOrControl+Alt+N", state: "Released" });
    host.dispatch("shortcut:pressed", { accelerator: "commandorcontrol+backslash", state: "Pressed" });
    host.dispatch("shortcut:pressed", { accelerator: "CommandOrControl+Alt+T", state: "Pressed" });
    host.dispatch("shortcut:pressed", null);
    expect([quick.mock.calls.length, collapse.mock.calls.length, toggle.mock.calls.length]).toEqual([1, 1, 0]);

    // A second registration replaces the first set and keeps one subscription.
    const again = vi.fn();
    expect(await b.registerShortcuts({ "Ctrl+K": again })).toEqual([]);
    host.dispatch("shortcut:pressed", { accelerator: "CommandOrControl+Alt+N", state: "Pressed" });
    host.dispatch("shortcut:pressed", { accelerator: "CommandOrControl+K", state: "Pressed" });
    expect([quick.mock.calls.length, again.mock.calls.length]).toEqual([1, 1]);
    expect(host.listenerCount("shortcut:pressed")).toBe(1);
  });

  it("acts on a press that comes after the combination is held but before the page reads the answer", async () => {
    let host: ReturnType<typeof makeHost>["host"];
    ({ host } = makeHost({
      "shortcut.register": (a) => {
        host.dispatch("shortcut:pressed", { accelerator: a.accelerator, state: "Pressed" });
        return null;
      },
    }));
    const b = await loadBridge(host);
    const toggle = vi.fn();
    expect(await b.registerShortcuts({ "Ctrl+Alt+T": toggle })).toEqual([]);
    expect(toggle).toHaveBeenCalledTimes(1);
  });
});

describe("host facts", () => {
  it.each([
    ["Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)", "mac"],
    ["Mozilla/5.0 (iPad; CPU OS 17_0)", "mac"],
    ["Mozilla/5.0 (X11; Linux x86_64)", "linux"],
    ["Mozilla/5.0 (Windows NT 10.0; Win64; x64)", "win"],
  ])("%s is %s", async (ua, kind) => {
    vi.spyOn(navigator, "userAgent", "get").mockReturnValue(ua);
    const b = await loadBridge();
    expect(b.osKind).toBe(kind);
    expect(b.isMac).toBe(kind === "mac");
  });
});
