// The page entry and the platform bridge in Chromium: in a plain browser (state in local storage)
// and inside a stand-in for the program (a host object injected before the page's scripts run).
import assert from "node:assert/strict";

const LIST_NAME = "Compras del mes";

function seededState() {
  const now = Date.now();
  return {
    data: {
      folders: { f1: { id: "f1", name: "Casa", open: true, order: 0, updatedAt: now } },
      lists: {
        l1: { name: LIST_NAME, type: "tareas", icon: "listTodo", color: "violeta", folderId: "f1", id: "l1", order: 0, updatedAt: now },
      },
      items: {},
      notes: {},
    },
    settings: {},
    account: { name: "", email: "" },
    stage: "app",
    localOnly: true,
    collapsed: false,
    listMode: {},
    focus: { phase: "idle", endAt: 0, left: null, len: 25, brk: 5, longBrk: 15, block: 1, taskId: null },
    timers: [],
    focusLog: {},
  };
}

// Defines a host object that answers every call and records it in window.__hostCalls.
function fakeHost({ state }) {
  const calls = [];
  const listeners = new Map();
  window.__hostCalls = calls;
  window.__VINDLE_HOST__ = {
    label: "main",
    invoke(cmd, args) {
      calls.push({ kind: "invoke", cmd, args: args ?? null });
      if (cmd === "store.get_text") return Promise.resolve(args && args.key === "state" ? JSON.stringify(state) : null);
      if (cmd === "list_monitors") return Promise.resolve([{ index: 0, name: "X", width: 1920, height: 1080, primary: true }]);
      if (cmd === "autostart.is_enabled" || cmd === "window.is_visible") return Promise.resolve(true);
      return Promise.resolve(null);
    },
    listen(event, cb) {
      calls.push({ kind: "listen", event });
      if (!listeners.has(event)) listeners.set(event, new Set());
      listeners.get(event).add(cb);
      return () => listeners.get(event).delete(cb);
    },
    emit(event, payload) {
      calls.push({ kind: "emit", event, payload: payload ?? null });
      return Promise.resolve();
    },
    emitTo(label, event, payload) {
      calls.push({ kind: "emitTo", label, event, payload: payload ?? null });
      return Promise.resolve();
    },
    ready() {
      calls.push({ kind: "ready" });
    },
    __dispatch(event, payloadJson) {
      for (const cb of listeners.get(event) ?? []) cb(JSON.parse(payloadJson));
    },
  };
}

async function withPage(browser, options, fn) {
  const context = await browser.newContext(options);
  try {
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e));
    await fn(page);
    assert.deepEqual(errors, [], "the page raised no error");
  } finally {
    await context.close();
  }
}

async function entryMarks(page) {
  return page.evaluate(() => ({
    web: document.body.classList.contains("web"),
    platform: document.documentElement.getAttribute("data-platform"),
    mode: document.documentElement.getAttribute("data-mode"),
  }));
}

const MAC_UA = "Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120 Safari/537.36";

export const tests = {
  "plain browser: marks the page and reads the seeded state from local storage": async ({ browser, baseUrl }) => {
    await withPage(browser, {}, async (page) => {
      await page.addInitScript((state) => localStorage.setItem("vindle:state", JSON.stringify(state)), seededState());
      await page.goto(baseUrl);
      await page.getByText(LIST_NAME).first().waitFor({ timeout: 10_000 });
      const marks = await entryMarks(page);
      assert.equal(marks.web, true);
      assert.equal(marks.platform, "web");
      assert.equal(await page.evaluate(() => typeof window.__VINDLE_HOST__), "undefined");
    });
  },

  "plain browser: unreadable stored state does not break the page": async ({ browser, baseUrl }) => {
    await withPage(browser, {}, async (page) => {
      await page.addInitScript(() => localStorage.setItem("vindle:state", "{not json"));
      await page.goto(baseUrl);
      await page.locator("#root > *").first().waitFor({ timeout: 10_000 });
      assert.equal((await entryMarks(page)).platform, "web");
    });
  },

  "plain browser: broken records in the stored state are dropped, the rest shows": async ({ browser, baseUrl }) => {
    await withPage(browser, {}, async (page) => {
      const state = seededState();
      state.data.items = { x: null, y: 5, l1: { id: "otro" } };
      state.data.lists.bad = "lista";
      state.data.lists.l2 = { id: "l2", name: 7, order: "1" };
      state.data.folders = [1, 2];
      await page.addInitScript((s) => localStorage.setItem("vindle:state", JSON.stringify(s)), state);
      await page.goto(baseUrl);
      await page.getByText(LIST_NAME).first().waitFor({ timeout: 10_000 });
      assert.equal(await page.locator(".nav-scroll .nav-it").filter({ hasText: LIST_NAME }).count(), 1);
    });
  },

  "secondary windows start in the system's colour scheme": async ({ browser, baseUrl }) => {
    for (const [scheme, query] of [
      ["dark", "?w=island"],
      ["light", "?w=island"],
      ["dark", "?w=popup"],
      ["light", "?w=toasts"],
      ["dark", "?w=quick"],
    ]) {
      await withPage(browser, { colorScheme: scheme }, async (page) => {
        // The island, popup and toasts pages draw nothing until the panel sends them something.
        await page.goto(baseUrl + "index.html" + query, { waitUntil: "networkidle" });
        assert.equal((await entryMarks(page)).mode, scheme, `data-mode for ${query} in ${scheme}`);
      });
    }
  },

  "inside the program: commands, store and ready calls reach the host object": async ({ browser, baseUrl }) => {
    await withPage(browser, {}, async (page) => {
      await page.addInitScript(fakeHost, { state: seededState() });
      await page.goto(baseUrl);
      await page.getByText(LIST_NAME).first().waitFor({ timeout: 10_000 });
      const marks = await entryMarks(page);
      assert.equal(marks.web, false);
      assert.equal(marks.platform, "linux", "a Linux host reads as Linux");
      const calls = await page.evaluate(() => window.__hostCalls);
      const invokes = calls.filter((c) => c.kind === "invoke");
      assert.deepEqual(invokes.find((c) => c.cmd === "store.load"), { kind: "invoke", cmd: "store.load", args: { name: "vindle.json", autoSave: false } });
      assert.equal(invokes.filter((c) => c.cmd === "store.load").length, 1, "the store is opened once per page");
      assert.ok(invokes.some((c) => c.cmd === "store.get_text" && c.args.name === "vindle.json" && c.args.key === "state"));
      assert.equal(calls.filter((c) => c.kind === "ready").length, 1, "ready is sent once");
      const ready = calls.findIndex((c) => c.kind === "ready");
      const focusListener = calls.findIndex((c) => c.kind === "listen" && c.event === "window:focus");
      assert.ok(focusListener >= 0 && focusListener < ready, "the panel's listeners are in place before it says ready");
      await page.waitForFunction(() => window.__hostCalls.some((c) => c.cmd === "set_panel_layout"), null, { timeout: 10_000 });
      const after = await page.evaluate(() => window.__hostCalls);
      const layout = after.find((c) => c.cmd === "set_panel_layout");
      assert.equal(typeof layout.args.layout, "object", "program commands reach the host with their argument records");
      assert.equal(localStorageKeys(await page.evaluate(() => Object.keys(localStorage))).length, 0, "nothing goes to local storage");
    });
  },

  "a Mac host is 'mac' inside the program and 'web' in a browser": async ({ browser, baseUrl }) => {
    await withPage(browser, { userAgent: MAC_UA }, async (page) => {
      await page.addInitScript(fakeHost, { state: seededState() });
      await page.goto(baseUrl + "?w=quick");
      await page.locator("#root > *").first().waitFor({ timeout: 10_000 });
      assert.equal((await entryMarks(page)).platform, "mac");
    });
    await withPage(browser, { userAgent: MAC_UA }, async (page) => {
      await page.goto(baseUrl + "?w=quick");
      await page.locator("#root > *").first().waitFor({ timeout: 10_000 });
      assert.equal((await entryMarks(page)).platform, "web");
    });
  },
};

function localStorageKeys(keys) {
  return keys.filter((k) => k.startsWith("vindle:"));
}
