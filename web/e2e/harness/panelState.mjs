// Opening the real panel page in plain-browser mode with a seeded state ("vindle:state" in local
// storage) and a clock stopped at a fixed moment, plus small builders for the seeded records.
// Shared by the views' end-to-end tests and bench/views-lists.mjs.
import assert from "node:assert/strict";

/** Thursday 5 March 2026, 10:00 local time. */
export const NOW = new Date(2026, 2, 5, 10, 0).getTime();
const T0 = NOW - 86_400_000;

export function makeList(id, name, type, icon, color, order, extra = {}) {
  return { name, type, icon, color, folderId: null, id, order, updatedAt: T0, ...extra };
}

export function makeItem(id, listId, title, extra = {}) {
  return {
    id, listId, title, done: false, status: "todo", due: null, time: "", prio: 0, desc: "", subs: [], files: [],
    amount: null, client: "", kind: "out", cat: "", meal: "", repeat: "", log: [], link: "", people: 0,
    remind: "none", device: "win", createdAt: T0, updatedAt: T0, ...extra,
  };
}

/** A persisted state of the app stage around a document, signed in, in the side placement. */
export function stateOf(data, { settings = {}, listMode = {} } = {}) {
  return {
    data: { folders: {}, notes: {}, ...data },
    settings: { side: "right", ...settings },
    account: { name: "Lucía Fernández", email: "lucia@example.com" },
    stage: "app",
    localOnly: false,
    collapsed: false,
    listMode,
    focus: { phase: "idle", endAt: 0, left: null, len: 25, brk: 5, longBrk: 15, block: 1, taskId: null },
    timers: [],
    focusLog: {},
  };
}

/**
 * Opens the panel with `state` seeded before the page's first script. With `clock` the page's time
 * stands at NOW and moves only when the caller runs it (`page.clock.runFor`).
 */
export async function openPanel(browser, baseUrl, state, { viewport = { width: 1100, height: 780 }, colorScheme = "light", clock = true } = {}) {
  const context = await browser.newContext({ viewport, colorScheme });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e));
  if (clock) {
    await page.clock.install({ time: NOW - 1000 });
    await page.clock.pauseAt(NOW);
  }
  await page.addInitScript((s) => {
    if (!sessionStorage.getItem("seeded")) {
      localStorage.setItem("vindle:state", JSON.stringify(s));
      sessionStorage.setItem("seeded", "1");
    }
  }, state);
  await page.goto(baseUrl);
  await page.locator("#nav, .panel.top, .web-island").first().waitFor({ timeout: 15_000 });
  await page.evaluate(() => document.fonts.ready);
  return {
    page,
    /** The persisted state as the page last wrote it. */
    stored: () => page.evaluate(() => JSON.parse(localStorage.getItem("vindle:state") ?? "null")),
    async close() {
      assert.deepEqual(errors.map(String), [], "the page raised no error");
      await context.close();
    },
  };
}
