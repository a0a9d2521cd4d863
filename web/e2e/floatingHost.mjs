// A stand-in for the program around one floating window's page: a host object injected before the
// page's scripts run, which answers every command, records every command, listener and event the
// page sends, and lets a test deliver events as the program would (JSON text, after "ready").
// Like the program, hiding a visible popup emits "popup-closed".
import assert from "node:assert/strict";
import { join } from "node:path";

function installHost({ label }) {
  const calls = [];
  const listeners = new Map();
  const failing = new Set();
  let popupVisible = false;
  const deliver = (event, payload) => {
    for (const cb of [...(listeners.get(event) ?? [])]) cb(payload);
  };
  window.__hostCalls = calls;
  window.__failEmit = (event) => failing.add(event);
  window.__VINDLE_HOST__ = {
    label,
    invoke(cmd, args) {
      calls.push({ kind: "invoke", cmd, args: args ?? null });
      if (cmd === "show_popup") popupVisible = true;
      if (cmd === "hide_popup" && popupVisible) {
        popupVisible = false;
        setTimeout(() => deliver("popup-closed", null), 0);
      }
      return Promise.resolve(null);
    },
    listen(event, cb) {
      calls.push({ kind: "listen", event });
      if (!listeners.has(event)) listeners.set(event, new Set());
      listeners.get(event).add(cb);
      return () => listeners.get(event).delete(cb);
    },
    emit(event, payload) {
      if (failing.has(event)) return Promise.reject(new Error("sin canal"));
      calls.push({ kind: "emit", event, payload: payload ?? null });
      return Promise.resolve();
    },
    emitTo(to, event, payload) {
      calls.push({ kind: "emitTo", label: to, event, payload: payload ?? null });
      // A test may stand in for the page the event goes to (window.__answerEmitTo).
      window.__answerEmitTo?.(to, event, payload, (e, p) => setTimeout(() => deliver(e, JSON.parse(JSON.stringify(p))), 0));
      return Promise.resolve();
    },
    ready() {
      calls.push({ kind: "ready" });
    },
    __dispatch(event, payloadJson) {
      deliver(event, JSON.parse(payloadJson));
    },
  };
}

/** A desktop picture behind the transparent window, so screenshots show what a person would see. */
const DESKTOP = {
  light: "radial-gradient(60vw 60vw at 15% 20%, #c9b8ff, transparent 70%), radial-gradient(50vw 50vw at 85% 80%, #ffd9a8, transparent 70%), #e9e6f2",
  dark: "radial-gradient(60vw 60vw at 15% 20%, #3b1d7a, transparent 70%), radial-gradient(50vw 50vw at 85% 80%, #123a5a, transparent 70%), #0c0a1c",
};

/**
 * Opens `?w=<w>` with the stand-in host (or, with `host: false`, as in a plain browser) and waits
 * until the page has said it is ready. Returns helpers bound to the page.
 */
export async function openWindow(browser, baseUrl, w, { colorScheme = "light", host = true, viewport = { width: 900, height: 700 } } = {}) {
  const context = await browser.newContext({ viewport, colorScheme });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e));
  if (host) await page.addInitScript(installHost, { label: w });
  await page.goto(`${baseUrl}index.html?w=${w}`);
  if (host) await page.waitForFunction(() => window.__hostCalls.some((c) => c.kind === "ready"), null, { timeout: 10_000 });
  else await page.waitForFunction(() => document.documentElement.hasAttribute("data-mode"), null, { timeout: 10_000 });
  await page.evaluate(() => document.fonts.ready);

  const calls = () => page.evaluate(() => window.__hostCalls);
  const win = {
    page,
    calls,
    /** Delivers an event to the page as the program does. */
    send: (event, payload) => page.evaluate(([e, p]) => window.__VINDLE_HOST__.__dispatch(e, p), [event, JSON.stringify(payload)]),
    /** Forgets the calls so far, so a test can look at what one step caused. */
    clear: () => page.evaluate(() => window.__hostCalls.splice(0)),
    invokes: async (cmd) => (await calls()).filter((c) => c.kind === "invoke" && c.cmd === cmd).map((c) => c.args),
    emits: async (event) => (await calls()).filter((c) => c.kind === "emit" && c.event === event).map((c) => c.payload),
    /** Waits until the page has invoked `cmd` (n times) and gives the arguments of the last call. */
    async invoked(cmd, n = 1) {
      await page.waitForFunction(([c, k]) => window.__hostCalls.filter((x) => x.kind === "invoke" && x.cmd === c).length >= k, [cmd, n], { timeout: 5_000 });
      const all = await win.invokes(cmd);
      return all[all.length - 1];
    },
    /** Waits until the page has emitted `event` (n times) and gives the last payload. */
    async emitted(event, n = 1) {
      await page.waitForFunction(([e, k]) => window.__hostCalls.filter((x) => x.kind === "emit" && x.event === e).length >= k, [event, n], { timeout: 5_000 });
      const all = await win.emits(event);
      return all[all.length - 1];
    },
    /** The index of the first recorded call that matches, -1 when none does. */
    async indexOf(match) {
      return (await calls()).findIndex((c) => Object.entries(match).every(([k, v]) => c[k] === v));
    },
    /**
     * Screenshot of what the window would show: the viewport takes the size the page asked for,
     * over a desktop picture in the page's own colour scheme.
     */
    async shoot(artefacts, name, size) {
      const mode = await page.evaluate(() => document.documentElement.getAttribute("data-mode") ?? "light");
      await page.addStyleTag({ content: `html { background: ${DESKTOP[mode === "dark" ? "dark" : "light"]} !important; }` });
      if (size) await page.setViewportSize({ width: Math.round(size.width), height: Math.round(size.height) });
      await page.mouse.move(0, 0);
      await page.waitForTimeout(450); // entry animations end
      await page.screenshot({ path: join(artefacts, name) });
    },
    async close() {
      try {
        assert.deepEqual(errors.map(String), [], "the page raised no error");
      } finally {
        await context.close();
      }
    },
  };
  return win;
}

/** The size of the first element that matches, as the page measures its content. */
export function measure(page, selector) {
  return page.locator(selector).first().evaluate((el) => {
    const r = el.getBoundingClientRect();
    return { width: r.width, height: r.height };
  });
}

/**
 * The boxes of the elements that match `selector` under the content `content`, as [x, y, width,
 * height] in whole pixels, as the screen shows them once still, in a window that holds the content at `origin`: what a page
 * says it draws in. Each box must lie inside the window's `size`, clear of its margin `pad`.
 */
export async function drawnBoxes(page, content, selector, origin, size, pad) {
  // Once the entry animations have ended, the boxes on the screen are the layout's.
  await page.waitForFunction(() => document.getAnimations().every((a) => a.playState !== "running"));
  const boxes = await page.locator(content).first().evaluate((c, [sel, o]) => {
    const cr = c.getBoundingClientRect();
    return Array.from(c.querySelectorAll(sel), (el) => {
      const r = el.getBoundingClientRect();
      return [Math.round(r.left - cr.left + o.x), Math.round(r.top - cr.top + o.y), Math.round(r.width), Math.round(r.height)];
    });
  }, [selector, origin]);
  for (const [x, y, w, h] of boxes) {
    if (x < pad.side || y < pad.top || x + w > size.width - pad.side || y + h > size.height - pad.below) {
      throw new Error(`the drawn box ${[x, y, w, h]} reaches into the window's margin (${JSON.stringify(size)})`);
    }
  }
  return boxes;
}

/** Runs `fn` with an open window and always closes it. */
export async function withWindow(browser, baseUrl, w, options, fn) {
  const win = await openWindow(browser, baseUrl, w, options);
  try {
    await fn(win);
  } finally {
    await win.close();
  }
}
