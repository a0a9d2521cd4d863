// The panel root inside a stand-in for the program: a host object injected before the page's
// scripts records every call, so the placement, glass, visibility, start-at-login and saving calls
// the panel makes can be checked as the native side would receive them.
import assert from "node:assert/strict";

function state(over = {}, settings = {}) {
  const now = Date.now();
  return {
    data: {
      folders: {},
      lists: { l1: { name: "Tareas", type: "tareas", icon: "listTodo", color: "violeta", folderId: null, id: "l1", order: 0, updatedAt: now } },
      items: {},
      notes: {},
    },
    settings: { theme: "dark", ...settings },
    account: { name: "Lucía Fernández", email: "lucia@example.com" },
    stage: "app",
    localOnly: false,
    collapsed: false,
    listMode: {},
    focus: { phase: "idle", endAt: 0, left: null, len: 25, brk: 5, longBrk: 15, block: 1, taskId: null },
    timers: [],
    focusLog: {},
    ...over,
  };
}

// Runs in the page before its scripts: a host object that answers every call and records it.
// `window.__saveFails` (a reason text) makes "store.save" reject; `movedAside` is what the
// store's opening reports.
function fakeHost({ stored, session, movedAside = null, config = {} }) {
  const calls = [];
  const listeners = new Map();
  window.__calls = calls;
  window.__emitted = [];
  window.__saveFails = null;
  window.__VINDLE_HOST__ = {
    label: "main",
    config,
    invoke(cmd, args) {
      calls.push({ cmd, args: args ?? null });
      if (cmd === "store.load") return Promise.resolve({ movedAside });
      if (cmd === "store.get_text") return Promise.resolve(args?.key === "state" && stored !== null ? JSON.stringify(stored) : null);
      if (cmd === "store.save" && window.__saveFails) return Promise.reject(new Error(window.__saveFails));
      if (cmd === "oauth_has_session") return Promise.resolve(session);
      if (cmd === "autostart.is_enabled") return Promise.resolve(false);
      return Promise.resolve(null);
    },
    listen(event, cb) {
      if (!listeners.has(event)) listeners.set(event, new Set());
      listeners.get(event).add(cb);
      return () => listeners.get(event).delete(cb);
    },
    emit: (event, payload) => {
      window.__emitted.push({ event, payload: payload ?? null });
      return Promise.resolve();
    },
    emitTo: () => Promise.resolve(),
    ready() {
      calls.push({ cmd: "ready" });
    },
    __dispatch(event, payloadJson) {
      for (const cb of listeners.get(event) ?? []) cb(JSON.parse(payloadJson));
    },
  };
}

// The Google client the program was built with; without one, sign-in is not available.
const CLIENT = {
  googleClientId: "123456789012-abcdefghijklmnopqrstuvwxyz012345.apps.googleusercontent.com",
  googleClientSecret: "GOCSPX-abcdefghijklmnopqrstuvwxyz12",
};

async function inShell(browser, baseUrl, stored, session, fn, movedAside = null, config = CLIENT) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 760 } });
  try {
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    await page.addInitScript(fakeHost, { stored, session, movedAside, config });
    await page.goto(baseUrl);
    await page.locator("#root > *").first().waitFor({ timeout: 10_000 });
    const calls = () => page.evaluate(() => window.__calls);
    const last = async (cmd) => (await calls()).filter((c) => c.cmd === cmd).at(-1)?.args;
    await fn(page, calls, last);
    assert.deepEqual(errors, [], "the page raised no error");
  } finally {
    await context.close();
  }
}

export const tests = {
  "placement, glass, visibility and start at login follow the store": async ({ browser, baseUrl }) => {
    await inShell(browser, baseUrl, state({}, { autostart: true }), true, async (page, calls, last) => {
      await page.locator("#nav").waitFor();
      await page.waitForFunction(() => window.__calls.some((c) => c.cmd === "set_panel_visible"));
      const all = await calls();
      const order = all.map((c) => c.cmd);
      assert.ok(order.indexOf("set_glass") < order.indexOf("set_panel_layout"), "the glass is applied before the placement");
      assert.deepEqual(await last("set_glass"), { dark: true, reduce: false });
      assert.deepEqual(await last("set_panel_layout"), { layout: { monitor: 0, side: "right", mode: "floating", width: 728, reserve: 288, strip: false } });
      assert.deepEqual(await last("window.set_always_on_top"), { on: true });
      assert.deepEqual(await last("set_panel_visible"), { visible: true, focus: true });
      assert.ok(order.includes("oauth_has_session"), "a signed-in user's session is checked");
      assert.ok(order.includes("autostart.enable"), "start at login is switched on");
      assert.equal(order.filter((c) => c.startsWith("store.set")).length, 0, "loading writes nothing");

      await page.getByRole("button", { name: "Comprimir panel" }).click();
      await page.waitForFunction(() => window.__calls.filter((c) => c.cmd === "set_panel_layout").at(-1).args.layout.width === 516);
      assert.deepEqual((await last("set_panel_layout")).layout, { monitor: 0, side: "right", mode: "floating", width: 516, reserve: 76, strip: false });
      await page.getByRole("button", { name: "Hoy", exact: true }).click();
      await page.waitForFunction(() => window.__calls.filter((c) => c.cmd === "set_panel_layout").at(-1).args.layout.width === 76);

      await page.waitForFunction(() => window.__calls.some((c) => c.cmd === "store.save"));
      const saving = (await calls()).filter((c) => c.cmd.startsWith("store.set") || c.cmd === "store.save");
      assert.equal(saving.length, 2, "one set and one save");
      assert.equal(saving[0].cmd, "store.set_text");
      assert.equal(saving[0].args.key, "state");
      assert.equal(JSON.parse(saving[0].args.text).collapsed, true);
      assert.equal(saving[1].cmd, "store.save");
    });
  },

  "a sign-in that is no longer stored brings back the welcome window": async ({ browser, baseUrl }) => {
    await inShell(browser, baseUrl, state(), false, async (page, calls, last) => {
      await page.waitForFunction(() => window.__calls.some((c) => c.cmd === "set_centered_window"));
      assert.deepEqual(await last("set_centered_window"), { width: 560, height: 640 });
      assert.deepEqual(await last("window.set_always_on_top"), { on: false });
      const order = (await calls()).map((c) => c.cmd);
      assert.ok(!order.includes("set_panel_layout"), "no panel placement during onboarding");
      assert.ok(!order.includes("set_panel_visible"));
      assert.equal(await page.locator("#nav").count(), 0);
    });
  },

  "a stored session without a Google client starts at the welcome, never synced": async ({ browser, baseUrl }) => {
    await inShell(browser, baseUrl, state(), true, async (page, calls) => {
      await page.getByRole("dialog", { name: "Bienvenida a Vindle" }).waitFor();
      assert.ok(!(await calls()).some((c) => c.cmd === "oauth_has_session"), "nothing to ask without a client");
      assert.equal(await page.locator("#nav").count(), 0);
      assert.ok(!(await page.locator("body").innerText()).includes("Sincronizado"));
    }, null, {});
  },

  "losing the focus collapses a panel set to collapse": async ({ browser, baseUrl }) => {
    await inShell(browser, baseUrl, state({ localOnly: true }, { autoCollapse: true, mode: "docked", onTop: false }), true, async (page, calls, last) => {
      await page.locator("#nav .nav-head").waitFor();
      assert.ok(!(await calls()).some((c) => c.cmd === "oauth_has_session"), "a local-only user is not checked");
      assert.deepEqual(await last("window.set_always_on_top"), { on: true }, "a docked panel is always on top");
      await page.evaluate(() => window.__VINDLE_HOST__.__dispatch("window:blur", "null"));
      await page.locator(".rail").waitFor();
      assert.equal(await page.locator("#detail").count(), 0, "the view is closed");
    });
  },

  "the panel says when it first painted, once": async ({ browser, baseUrl }) => {
    await inShell(browser, baseUrl, state(), true, async (page) => {
      await page.locator("#nav").waitFor();
      await page.waitForFunction(() => window.__emitted.some((e) => e.event === "panel-painted"));
      await page.getByRole("button", { name: "Comprimir panel" }).click();
      await page.waitForTimeout(100);
      const painted = await page.evaluate(() => window.__emitted.filter((e) => e.event === "panel-painted"));
      assert.deepEqual(painted, [{ event: "panel-painted", payload: null }]);
    });
  },

  "quitting writes a pending change at once and then answers": async ({ browser, baseUrl }) => {
    await inShell(browser, baseUrl, state(), true, async (page) => {
      await page.locator("#nav").waitFor();
      // Nothing pending: the answer comes at once, with no write.
      await page.evaluate(() => window.__VINDLE_HOST__.__dispatch("flush-save", "null"));
      await page.waitForFunction(() => window.__emitted.some((e) => e.event === "save-flushed"));
      assert.equal((await page.evaluate(() => window.__calls)).filter((c) => c.cmd === "store.set_text").length, 0);

      await page.getByRole("button", { name: "Comprimir panel" }).click();
      await page.evaluate(() => {
        window.__emitted.length = 0;
        window.__VINDLE_HOST__.__dispatch("flush-save", "null");
      });
      await page.waitForFunction(() => window.__emitted.some((e) => e.event === "save-flushed"));
      const calls = await page.evaluate(() => window.__calls);
      const save = calls.findIndex((c) => c.cmd === "store.save");
      assert.ok(save > 0 && calls[save - 1].cmd === "store.set_text", "the change was written before the answer");
      assert.equal(JSON.parse(calls[save - 1].args.text).collapsed, true);
    });
  },

  "a failed save is told and retried; a store file moved aside is announced": async ({ browser, baseUrl }) => {
    const path = "/home/ana/.local/share/app.vindle.desktop/vindle.json.roto";
    await inShell(browser, baseUrl, state(), true, async (page) => {
      await page.locator("#nav").waitFor();
      await page.getByText("Tus datos anteriores no se pudieron leer.").waitFor();
      await page.getByText(`Guardamos una copia en ${path}`).waitFor();

      await page.evaluate(() => (window.__saveFails = "No queda espacio en el disco"));
      // Folded to the rail, the panel's notices go to the toasts window; unfolded, they are drawn here.
      await page.getByRole("button", { name: "Comprimir panel" }).click();
      await page.getByRole("button", { name: "Expandir panel" }).click();
      await page.getByText("No se pudieron guardar tus cambios").waitFor();
      await page.getByText("No queda espacio en el disco").waitFor();
      await page.evaluate(() => (window.__saveFails = null));
      await page.getByText("No se pudieron guardar tus cambios").waitFor({ state: "detached", timeout: 5000 });
      const texts = (await page.evaluate(() => window.__calls)).filter((c) => c.cmd === "store.set_text").map((c) => JSON.parse(c.args.text));
      assert.ok(texts.length >= 2, "the write was tried again");
      assert.equal(texts.at(-1).collapsed, false);
    }, path);
  },
};
