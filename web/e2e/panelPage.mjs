// The panel page in Chromium with a saved state seeded in local storage (the plain-browser mode)
// and, unless asked otherwise, a clock that stands still at NOW until a test moves it. Builders for
// the seeded records.
// Serves either the built program page (baseUrl) or the test pages of harness/ (panel.html, which
// adds a handle on the store, `window.vindle`).
import assert from "node:assert/strict";
import { join } from "node:path";
import { buildHarnessPages, HARNESS_ORIGIN, serveHarnessPages } from "./harness/build.mjs";

// Thursday 5 March 2026, 10:00 local time.
export const NOW = new Date(2026, 2, 5, 10, 0).getTime();
export const MIN = 60_000;
export const DAY_MS = 24 * 60 * MIN;

export function list(id, name, type, color, order = 0, extra = {}) {
  return { name, type, icon: "listTodo", color, folderId: null, id, order, updatedAt: NOW, ...extra };
}

export function item(id, listId, title, extra = {}) {
  return {
    id, listId, title, done: false, status: "todo", due: null, time: "", prio: 0, desc: "", subs: [], files: [],
    amount: null, client: "", kind: "out", cat: "", meal: "", repeat: "", log: [], link: "", people: 0,
    remind: "none", device: "win", createdAt: NOW - 2 * DAY_MS, updatedAt: NOW, ...extra,
  };
}

export function note(id, title, html, extra = {}) {
  return { id, title, html, pinned: false, listId: null, files: [], device: "win", createdAt: NOW, updatedAt: NOW, ...extra };
}

const byId = (recs) => Object.fromEntries(recs.map((r) => [r.id, r]));

/** A local-only user past onboarding with these records. */
export function savedState({ lists = [], items = [], notes = [], settings = {} } = {}) {
  return {
    data: { folders: {}, lists: byId(lists), items: byId(items), notes: byId(notes) },
    settings: { side: "right", ...settings },
    account: null,
    stage: "app",
    localOnly: true,
    collapsed: false,
    listMode: {},
    timers: [],
    focusLog: {},
  };
}

let pages = null;

/**
 * Opens the panel with `state` saved. `harness` serves harness/panel.html instead of the built
 * program page; `clock: false` leaves the page's clock running. The returned `close` also checks
 * that the page raised no error.
 */
export async function openPanel(
  browser,
  baseUrl,
  state,
  { harness = false, colorScheme = "light", viewport = { width: 1100, height: 780 }, clock = true, locale = undefined } = {},
) {
  const context = await browser.newContext({ viewport, colorScheme, locale });
  if (harness) await serveHarnessPages(context, await (pages ??= buildHarnessPages()));
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e));
  // Without `clock: false` the page's clock stands still at NOW until a test moves it.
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
  await page.goto(harness ? `${HARNESS_ORIGIN}/panel.html` : baseUrl);
  await page.locator("#nav, .panel.top, .web-island").first().waitFor({ timeout: 15_000 });
  await page.evaluate(() => document.fonts.ready);
  return {
    page,
    /** What the panel saved last. */
    stored: () => page.evaluate(() => JSON.parse(localStorage.getItem("vindle:state") ?? "null")),
    async close() {
      try {
        assert.deepEqual(errors.map(String), [], "the page raised no error");
      } finally {
        await context.close();
      }
    },
  };
}

/** Runs `body` with an open panel and closes it, checking for page errors, however body ends. */
export async function withPanel(browser, baseUrl, state, options, body) {
  const p = await openPanel(browser, baseUrl, state, options);
  let failed = true;
  try {
    await body(p);
    failed = false;
  } finally {
    if (failed) await p.close().catch(() => undefined);
    else await p.close();
  }
}

/** A screenshot of the panel for artefacts/ (the pointer moved out of the way first). */
export async function shoot(page, artefacts, name) {
  await page.mouse.move(0, 0);
  await page.screenshot({ path: join(artefacts, name), animations: "disabled" });
}
