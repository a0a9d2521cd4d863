// Benchmark: the item views on the real panel page in Chromium, plain-browser mode (the state seeded
// in local storage), all figures taken in one run side by side, each the median of its samples:
//   1. opening        opening a list of 2,000 items from a one-item list, from the click to the frame
//                     after it, against a floor page that inserts the markup the view drew (the rows
//                     of a first screenful and the placeholder for the rest), once, as static HTML
//                     into the same panel with the same stylesheet (target <= 3x);
//   2. scrolling      from the top of that list to its end as a wheel would, a screen at a time, the
//                     time from each step to the frame after it, summed, against the same steps over
//                     the whole list inserted as static HTML (every row drawn, nothing left to draw);
//                     the list view draws its rows as they come near, so this is what the rows it
//                     did not draw at opening cost (target <= 3x); at the end every row is drawn;
//   3. toggle         checking one item of that list and unchecking it again, every row drawn,
//                     against inserting the 2,000 rows as static HTML (target <= 0.05x: only the
//                     changed row and the counts render again);
//   4. document size  checking an item in the Today view, a list view and the all-tasks view with a
//                     10,000-item document against the same view with a 200-item one; the view shows
//                     the same rows in both (the other 9,800 items are history and plans elsewhere),
//                     so a ratio near 1x means nothing in the view grows with the document. Long
//                     runs of rows, which draw as they are scrolled to, are drawn whole first.
//   node bench/views-lists.mjs
import { spawnSync } from "node:child_process";
import { existsSync, statSync } from "node:fs";
import { dirname, join, normalize, resolve, sep } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const web = resolve(dirname(fileURLToPath(import.meta.url)), "..", "web");
const dist = join(web, "dist");
const { chromium } = await import(pathToFileURL(join(web, "node_modules", "playwright-core", "index.mjs")).href);
const { makeItem, makeList, stateOf } = await import(pathToFileURL(join(web, "e2e", "harness", "panelState.mjs")).href);

const ORIGIN = "http://panel.vindle.test";
const RENDER_ROUNDS = 7;
const TOGGLES = 30;
const SIZE_TOGGLES = 20;

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};
const fmt = (ms) => ms.toFixed(2) + " ms";

// ---- documents -------------------------------------------------------------------------------
let seed = 7;
const rand = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
const pick = (xs) => xs[Math.floor(rand() * xs.length)];
const pad = (n) => String(n).padStart(4, "0");

function dayOffset(n) {
  const d = new Date();
  d.setDate(d.getDate() + n);
  return d.getFullYear() + "-" + String(d.getMonth() + 1).padStart(2, "0") + "-" + String(d.getDate()).padStart(2, "0");
}

/** A task of a busy list: dates around today, priorities, statuses, subtasks, some done. */
function task(id, listId, title, i) {
  const done = i % 5 === 4;
  const status = done ? "done" : i % 7 === 3 ? "doing" : "todo";
  return makeItem(id, listId, title, {
    done,
    status,
    due: i % 6 === 5 ? null : dayOffset((i % 40) - 10),
    time: i % 4 === 1 ? "1" + (i % 10) + ":30" : "",
    prio: i % 4,
    subs: i % 3 === 0 ? [{ t: "Uno", done: true }, { t: "Dos", done: false }] : [],
  });
}

/** One tareas list of `n` items and a small one to start from. */
function bigListState(n) {
  const lists = {
    big: makeList("big", "Proyecto grande", "tareas", "listTodo", "violeta", 0),
    small: makeList("small", "Pequeña", "tareas", "folder", "azul", 1),
  };
  const items = { s1: makeItem("s1", "small", "Sola") };
  for (let i = 0; i < n; i++) items["b" + i] = task("b" + i, "big", "Tarea " + pad(i), i);
  return stateOf({ lists, items });
}

/**
 * The 200 items the views show (open tasks due today in two lists, meetings today, a routine), and
 * `filler` more that none of them shows here: done history in the past and plans far ahead.
 */
function sizedState(filler) {
  const lists = {
    work: makeList("work", "Trabajo", "tareas", "listTodo", "violeta", 0),
    home: makeList("home", "Casa", "personalizada", "home", "verde", 1),
    meet: makeList("meet", "Reuniones", "reuniones", "video", "azul", 2),
    habit: makeList("habit", "Rutinas", "rutinas", "repeat", "verde", 3),
  };
  const types = ["tareas", "cobros", "economia", "recordatorios", "alimentacion", "trabajos"];
  for (let l = 0; l < 16; l++) lists["x" + l] = makeList("x" + l, "Archivo " + l, types[l % types.length], "folder", "gris", 4 + l);
  const items = {};
  const today = dayOffset(0);
  for (let i = 0; i < 90; i++) items["w" + i] = makeItem("w" + i, "work", "Trabajo " + pad(i), { due: today, prio: i % 4 });
  for (let i = 0; i < 90; i++) items["h" + i] = makeItem("h" + i, "home", "Casa " + pad(i), { due: dayOffset(-(i % 5)) });
  for (let i = 0; i < 18; i++) items["m" + i] = makeItem("m" + i, "meet", "Reunión " + i, { due: today, time: String(8 + (i >> 1)).padStart(2, "0") + (i % 2 ? ":30" : ":00") });
  for (let i = 0; i < 2; i++) items["r" + i] = makeItem("r" + i, "habit", "Rutina " + i, { due: dayOffset(-20), repeat: "Diaria", goal: 1, unit: "", counts: {}, nudge: 0 });
  for (let i = 0; i < filler; i++) {
    const listId = "x" + (i % 16);
    const past = i % 4 !== 0;
    items["f" + i] = makeItem("f" + i, listId, "Archivo " + i, {
      due: past ? dayOffset(-1 - Math.floor(rand() * 900)) : dayOffset(10 + Math.floor(rand() * 300)),
      done: past,
      status: past ? "done" : pick(["todo", "doing"]),
      amount: i % 3 === 0 ? 1000 + i : null,
    });
  }
  return stateOf({ lists, items }, { settings: { notif: { rem: true, meet: true, digest: true, sound: false } } });
}

// ---- page helpers ----------------------------------------------------------------------------
async function serveDist(context, extra = {}) {
  await context.route(ORIGIN + "/**", (route) => {
    const path = decodeURIComponent(new URL(route.request().url()).pathname);
    if (extra[path]) return route.fulfill({ body: extra[path], contentType: "text/html; charset=utf-8" });
    const file = normalize(join(dist, path === "/" ? "index.html" : path));
    if (!file.startsWith(dist + sep) || !existsSync(file) || !statSync(file).isFile()) return route.fulfill({ status: 404, body: "" });
    return route.fulfill({ path: file });
  });
}

async function openPanel(browser, state, extra) {
  const context = await browser.newContext({ viewport: { width: 1100, height: 800 } });
  await serveDist(context, extra);
  await context.addInitScript((s) => {
    if (!sessionStorage.getItem("seeded")) {
      localStorage.setItem("vindle:state", JSON.stringify(s));
      sessionStorage.setItem("seeded", "1");
    }
  }, state);
  const page = await context.newPage();
  await page.goto(ORIGIN + "/");
  await page.locator("#nav").waitFor({ timeout: 30_000 });
  await page.evaluate(() => document.fonts.ready);
  return { context, page };
}

/** Clicks the element the selector finds and returns the time to the frame after the click. */
function clickToFrame(page, selector) {
  return page.evaluate(async (sel) => {
    const el = document.querySelector(sel);
    if (!el) throw new Error("no element for " + sel);
    const t0 = performance.now();
    el.click();
    await new Promise((ok) => requestAnimationFrame(() => setTimeout(ok)));
    return performance.now() - t0;
  }, selector);
}

/** A selector for the navigation row whose text starts with `name`. */
async function navSelector(page, name) {
  return page.evaluate((n) => {
    const rows = [...document.querySelectorAll("#nav button")];
    const row = rows.find((b) => b.textContent.trim().startsWith(n));
    if (!row) throw new Error("no navigation row for " + n);
    row.setAttribute("data-bench", n);
    return `#nav button[data-bench="${n}"]`;
  }, name);
}

const settle = (page) => page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => setTimeout(ok, 30))));

// ---- 1 to 3: the 2,000-item list -----------------------------------------------------------------
/** Opens the list of 2,000 from the small one; the time to the frame after the click. */
async function openBigList(page, small, big) {
  await clickToFrame(page, small);
  await settle(page);
  const ms = await clickToFrame(page, big);
  await settle(page);
  return ms;
}

/** Inserts the markup into the floor page's empty detail pane; the time to the frame after it. */
function insertFloor(page, markup) {
  return page.evaluate(async (html) => {
    const wrap = document.querySelector(".dwrap");
    wrap.innerHTML = "";
    await new Promise((ok) => requestAnimationFrame(() => setTimeout(ok, 30)));
    const t0 = performance.now();
    wrap.innerHTML = html;
    await new Promise((ok) => requestAnimationFrame(() => setTimeout(ok)));
    return performance.now() - t0;
  }, markup);
}

/**
 * Scrolls the open list from its top to its end a screen per frame, as a quick wheel would, and
 * returns the time until the end is reached with nothing left to draw, and the frame after it.
 */
function scrollToEnd(page) {
  return page.evaluate(async () => {
    const body = document.querySelector(".d-body");
    const frame = () => new Promise((ok) => requestAnimationFrame(() => setTimeout(ok)));
    body.scrollTop = 0;
    await new Promise((ok) => requestAnimationFrame(() => setTimeout(ok, 30)));
    const t0 = performance.now();
    for (let step = 0; step < 10_000; step++) {
      const atEnd = body.scrollTop + body.clientHeight >= body.scrollHeight - 1;
      if (atEnd && !body.querySelector(".rows-rest")) break;
      body.scrollTop += body.clientHeight;
      await frame();
    }
    return performance.now() - t0;
  });
}

/** The markup of the open list's pane, and the page around it with that pane left empty. */
function paneAndShell(page) {
  return page.evaluate(() => {
    const markup = document.querySelector(".dwrap").innerHTML;
    const clone = document.documentElement.cloneNode(true);
    clone.querySelectorAll("script").forEach((s) => s.remove());
    clone.querySelector(".dwrap").innerHTML = "";
    return { markup, shell: "<!doctype html>" + clone.outerHTML };
  });
}

async function bigList(browser) {
  const app = await openPanel(browser, bigListState(2000));
  const { page } = app;
  const small = await navSelector(page, "Pequeña");
  const big = await navSelector(page, "Proyecto grande");
  await openBigList(page, small, big); // warms the code caches
  const { markup: opened, shell } = await paneAndShell(page);
  await drawEveryRow(page);
  const rows = await page.locator(".d-body .row").count();
  if (rows !== 2000) throw new Error(`scrolled to its end, the list view shows ${rows} rows, not 2000`);
  const { markup: whole } = await paneAndShell(page);

  // The floor: the same panel and stylesheet, the view's markup inserted once as static HTML.
  const floor = await openPanel(browser, bigListState(0), { "/floor.html": shell });
  await floor.page.goto(ORIGIN + "/floor.html");
  await floor.page.evaluate(() => document.fonts.ready);
  await insertFloor(floor.page, opened);

  const renders = [];
  const floors = [];
  const scrolls = [];
  const floorScrolls = [];
  const wholeFloors = [];
  for (let r = 0; r < RENDER_ROUNDS; r++) {
    renders.push(await openBigList(page, small, big));
    floors.push(await insertFloor(floor.page, opened));
    scrolls.push(await scrollToEnd(page));
    wholeFloors.push(await insertFloor(floor.page, whole));
    floorScrolls.push(await scrollToEnd(floor.page));
    await insertFloor(floor.page, opened);
  }
  await floor.context.close();
  const drawn = await page.locator(".d-body .row").count();
  if (drawn !== 2000) throw new Error(`scrolled to its end, the list view shows ${drawn} rows, not 2000`);

  // A row checked leaves for the done section further down: every row is drawn first, as after a
  // scroll through the list, so both of its places are on the page.
  await openBigList(page, small, big);
  await drawEveryRow(page);
  const toggles = [];
  for (let i = 0; i < TOGGLES; i++) {
    const title = "Tarea " + pad(i % 10);
    toggles.push(await clickToFrame(page, `.d-body .chk[aria-label$=": ${title}"]`));
    await settle(page);
  }
  await app.context.close();
  return {
    render: median(renders),
    floor: median(floors),
    scroll: median(scrolls),
    floorScroll: median(floorScrolls),
    wholeFloor: median(wholeFloors),
    toggle: median(toggles),
  };
}

// ---- 4: document size ------------------------------------------------------------------------
// Each toggle checks another item (a checked item leaves Today and the all-tasks view).
const VIEWS = [
  { name: "Today", open: null, row: (i) => `.sec .chk[aria-label$=": Trabajo ${pad(i)}"]` },
  { name: "list (Trabajo)", open: "Trabajo", row: (i) => `.d-body .chk[aria-label$=": Trabajo ${pad(40 + i)}"]` },
  { name: "all tasks", open: "Todas las tareas", row: (i) => `.d-body .chk[aria-label$=": Casa ${pad(i)}"]` },
];

/** Scrolls the open view to its end until every row of its long runs is drawn (they draw as they come near). */
async function drawEveryRow(page) {
  for (let round = 0; round < 200 && (await page.locator(".d-body .rows-rest").count()) > 0; round++) {
    await page.evaluate(() => document.querySelector(".d-body .rows-rest")?.scrollIntoView());
    await settle(page);
  }
  await page.evaluate(() => document.querySelector(".d-body")?.scrollTo(0, 0));
}

async function toggles(browser, filler) {
  const { context, page } = await openPanel(browser, sizedState(filler));
  const out = {};
  for (const v of VIEWS) {
    if (v.open) {
      await clickToFrame(page, await navSelector(page, v.open));
      await settle(page);
    }
    await drawEveryRow(page);
    const xs = [];
    for (let i = 0; i < SIZE_TOGGLES + 2; i++) {
      const ms = await clickToFrame(page, v.row(i));
      if (i >= 2) xs.push(ms);
      await settle(page);
    }
    out[v.name] = median(xs);
  }
  await context.close();
  return out;
}

// ---- run ---------------------------------------------------------------------------------------
if (!existsSync(join(dist, "index.html"))) {
  const r = spawnSync("npx", ["vite", "build"], { cwd: web, stdio: "inherit" });
  if (r.status !== 0) throw new Error("vite build failed");
}
const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  headless: true,
  args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});
try {
  const b = await bigList(browser);
  console.log(`list view, 2,000 items, opening: ${fmt(b.render)}; static HTML floor ${fmt(b.floor)}; ratio ${(b.render / b.floor).toFixed(2)}x (target <= 3x)`);
  console.log(`list view, 2,000 items, scrolled to the end: ${fmt(b.scroll)}; over the whole list as static HTML ${fmt(b.floorScroll)}; ratio ${(b.scroll / b.floorScroll).toFixed(2)}x (target <= 3x)`);
  console.log(`list view, 2,000 items drawn, one check toggled: ${fmt(b.toggle)}; against the 2,000 rows as static HTML ${fmt(b.wholeFloor)}, ${(b.toggle / b.wholeFloor).toFixed(3)}x (target <= 0.05x)`);
  const small = await toggles(browser, 0);
  const large = await toggles(browser, 9800);
  for (const v of VIEWS) {
    const a = small[v.name];
    const z = large[v.name];
    console.log(`${v.name}, one check toggled: 10,000 items ${fmt(z)}, 200 items ${fmt(a)}, ratio ${(z / a).toFixed(2)}x`);
  }
} finally {
  await browser.close();
}
