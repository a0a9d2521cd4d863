// Benchmark: the panel page at 100, 1,000, 10,000 and 50,000 items, in Chromium with a stand-in
// for the program (a host object that serves a generated state). One run, side by side, each
// figure as a ratio against a reference measured in the same page:
//   toggle      toggling one item: the store's action, the index it keeps and every selector of
//               the mounted panel, against JSON.parse plus JSON.stringify of the data document
//               (target <= 0.1x); "+render" adds React's render and commit of what changed
//   no-data     a store change that touches no data, against the same reference (<= 0.01x)
//   clock       main-thread time per second with the focus clock running, against the same at
//               100 items (<= 1.2x at 10,000 and 50,000)
//   open-list   a click that opens a 50-item list, against the same click at 100 items (<= 1.2x
//               at 10,000)
//   renders     over 10 s of a running focus clock, renders of the detail pane (target 0), in the
//               side placement and in the top one; over 20
//               keystrokes in a note's title, renders of the navigation (target 0 for a note the
//               navigation does not show, and only the note's own row for a pinned one)
//
//   node bench/scale-web.mjs
//
// The page is built for the benchmark without minification (so components keep their names) and
// with the store reachable from the page; render counts come from React's developer-tools hook.
// The mascot keeps still (its animation repaints every frame whatever the document holds).
// VINDLE_SCALE_SIZES=100,1000 measures other sizes; 100 must come first (it is the base).
import { mkdtempSync, readFileSync, rmSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { dirname, extname, join, normalize, resolve, sep } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const web = resolve(dirname(fileURLToPath(import.meta.url)), "..", "web");
const SIZES = (process.env.VINDLE_SCALE_SIZES ?? "100,1000,10000,50000").split(",").map(Number);
const { chromium } = await import(pathToFileURL(join(web, "node_modules", "playwright-core", "index.mjs")).href);

async function buildPage(outDir) {
  const { build } = await import(pathToFileURL(join(web, "node_modules", "vite", "dist", "node", "index.js")).href);
  const react = (await import(pathToFileURL(join(web, "node_modules", "@vitejs", "plugin-react", "dist", "index.js")).href)).default;
  const storeIndex = join(web, "src", "store", "index.ts");
  await build({
    root: web,
    logLevel: "silent",
    configFile: false,
    plugins: [
      react(),
      {
        name: "expose-store",
        transform(code, id) {
          if (id === storeIndex) return code + "\nglobalThis.__VINDLE_BENCH_STORE__ = useStore;\n";
          return null;
        },
      },
    ],
    build: { outDir, emptyOutDir: true, minify: false, target: "es2021" },
  });
}

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".png": "image/png", ".svg": "image/svg+xml", ".woff2": "font/woff2", ".woff": "font/woff" };

function serve(root) {
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url ?? "/", "http://x").pathname);
    const file = normalize(join(root, path === "/" ? "index.html" : path));
    if (!file.startsWith(root + sep) || !statSync(file, { throwIfNoEntry: false })?.isFile()) return res.writeHead(404).end();
    // Cross-origin isolation gives the page a clock fine enough for sub-millisecond figures.
    res.writeHead(200, {
      "content-type": TYPES[extname(file)] ?? "application/octet-stream",
      "cross-origin-opener-policy": "same-origin",
      "cross-origin-embedder-policy": "require-corp",
    }).end(readFileSync(file));
  });
  return new Promise((ok) => server.listen(0, "127.0.0.1", () => ok(server)));
}

// Runs in the page before its scripts: the developer-tools hook that counts renders per
// component name, and a host object that serves a generated state of `n` items.
function install(n) {
  const renders = new Map();
  window.__renders = renders;
  const PERFORMED_WORK = 1;
  // Counting walks the committed tree; it runs only while a figure of renders is taken.
  window.__counting = false;
  const visit = (fiber) => {
    const prev = fiber.alternate;
    if (typeof fiber.type === "function" && (prev === null || (fiber.flags & PERFORMED_WORK) !== 0)) {
      const name = fiber.type.displayName || fiber.type.name || "?";
      renders.set(name, (renders.get(name) ?? 0) + 1);
    }
    // A subtree the render did not visit keeps the children it had.
    if (prev !== null && fiber.child === prev.child) return;
    for (let c = fiber.child; c; c = c.sibling) visit(c);
  };
  let ids = 0;
  window.__REACT_DEVTOOLS_GLOBAL_HOOK__ = {
    supportsFiber: true,
    renderers: new Map(),
    inject(r) {
      this.renderers.set(++ids, r);
      return ids;
    },
    onCommitFiberRoot(_id, root) {
      if (!window.__counting) return;
      for (let c = root.current.child; c; c = c.sibling) visit(c);
    },
    onCommitFiberUnmount() {},
    onPostCommitFiberRoot() {},
    checkDCE() {},
  };

  const now = Date.now();
  const day = (d) => new Date(now + d * 86_400_000).toISOString().slice(0, 10);
  const LISTS = 40;
  const types = ["tareas", "reuniones", "rutinas", "personalizada"];
  const data = { folders: {}, lists: {}, items: {}, notes: {} };
  for (let f = 0; f < 5; f++) data.folders["f" + f] = { id: "f" + f, name: "Carpeta " + f, open: true, order: f, updatedAt: now };
  for (let l = 0; l < LISTS; l++) {
    data.lists["l" + l] = { name: "Lista " + l, type: types[l % 4], icon: "listTodo", color: "violeta", folderId: l < 10 ? null : "f" + (l % 5), id: "l" + l, order: l, updatedAt: now };
  }
  // The first list holds exactly 50 items; the others share the rest.
  for (let i = 0; i < n; i++) {
    const id = "i" + i;
    data.items[id] = {
      id, listId: i < 50 ? "l0" : "l" + (1 + (i % (LISTS - 1))), title: "Elemento número " + i + " con un título de largo normal",
      done: i % 3 === 0, status: i % 3 === 0 ? "done" : "todo", due: i % 4 === 0 ? null : day((i % 120) - 60), time: i % 5 === 0 ? "09:30" : "",
      prio: i % 4, desc: i % 6 ? "" : "Una descripción breve.", subs: [], files: [], amount: null, client: "", kind: "out", cat: "", meal: "",
      repeat: "", log: [], link: "", people: 0, remind: "none", device: "win", createdAt: now - i, updatedAt: now - i,
    };
  }
  for (let k = 0; k < 20; k++) {
    data.notes["n" + k] = { id: "n" + k, title: "Nota " + k, html: "<p>Texto de la nota.</p>", pinned: k === 1, listId: null, files: [], device: "win", createdAt: now, updatedAt: now };
  }
  const state = {
    // The mascot keeps still: its animation repaints every frame whatever the document holds, and
    // would only add noise to every figure.
    data, settings: { side: "right", mascotAnim: false }, account: { name: "", email: "" }, stage: "app", localOnly: true, collapsed: false, listMode: {},
    focus: { phase: "idle", endAt: 0, left: null, len: 25, brk: 5, longBrk: 15, block: 1, taskId: null }, timers: [], focusLog: {},
  };
  let text = JSON.stringify(state);
  window.__dataText = JSON.stringify(data);
  window.__VINDLE_HOST__ = {
    label: "main",
    invoke(cmd) {
      if (cmd === "store.load") return Promise.resolve({ movedAside: null });
      if (cmd === "store.get_text") {
        const t = text;
        text = null; // read once; the page keeps its own copy
        return Promise.resolve(t);
      }
      if (cmd === "oauth_has_session") return Promise.resolve(false);
      return Promise.resolve(null);
    },
    listen: () => () => {},
    emit: () => Promise.resolve(),
    emitTo: () => Promise.resolve(),
    ready() {},
  };
}

// Helpers evaluated in the page.
const PAGE_HELPERS = `
  window.__macrotask = () => new Promise((ok) => { const c = new MessageChannel(); c.port1.onmessage = ok; c.port2.postMessage(0); });
  window.__median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
  // React renders and commits a store change before the next task; the layout is the browser's.
  window.__settle = () => window.__macrotask();
  window.__settleWithLayout = async () => { await window.__macrotask(); void document.body.offsetHeight; };
  window.__reference = () => {
    const runs = [];
    for (let i = 0; i < 15; i++) {
      const t = performance.now();
      const d = JSON.parse(window.__dataText);
      if (JSON.stringify(d).length === 0) throw new Error("empty");
      runs.push(performance.now() - t);
    }
    return window.__median(runs);
  };
`;

async function measure(browser, baseUrl, n) {
  const context = await browser.newContext({ viewport: { width: 1100, height: 800 } });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.addInitScript(install, n);
  await page.goto(baseUrl);
  await page.locator("#nav .nav-head").waitFor({ timeout: 60_000 });
  await page.evaluate(PAGE_HELPERS + KEYSTROKES);
  await page.waitForTimeout(500);
  const out = { n };

  out.reference = await page.evaluate(() => window.__reference());

  // The store's action runs every selector of the mounted panel before it returns; React then
  // renders and commits before the next task.
  Object.assign(out, await page.evaluate(async () => {
    const store = window.__VINDLE_BENCH_STORE__;
    const ids = ["i60", "i61", "i62", "i63", "i64", "i65"];
    const sync = [];
    const rendered = [];
    for (let r = 0; r < 60; r++) {
      const t = performance.now();
      store.getState().toggleDone(ids[r % ids.length]);
      sync.push(performance.now() - t);
      await window.__settle();
      rendered.push(performance.now() - t);
    }
    return { toggle: window.__median(sync), toggleRendered: window.__median(rendered) };
  }));
  // The same toggles again, counting what renders.
  out.toggleRenders = await page.evaluate(async () => {
    const store = window.__VINDLE_BENCH_STORE__;
    window.__counting = true;
    const before = new Map(window.__renders);
    for (let r = 0; r < 12; r++) {
      store.getState().toggleDone(["i60", "i61", "i62", "i63", "i64", "i65"][r % 6]);
      await window.__settle();
    }
    const d = {};
    for (const [k, v] of window.__renders) if (v > (before.get(k) ?? 0)) d[k] = Math.round(((v - (before.get(k) ?? 0)) / 12) * 100) / 100;
    return d;
  });
  await page.waitForTimeout(1500); // the save that follows the toggles

  out.noData = await page.evaluate(async () => {
    const store = window.__VINDLE_BENCH_STORE__;
    const runs = [];
    for (let r = 0; r < 60; r++) {
      const t = performance.now();
      store.getState().setNoteQuery("q" + r);
      await window.__settle();
      runs.push(performance.now() - t);
    }
    return window.__median(runs);
  });

  const gc = await context.newCDPSession(page);
  await gc.send("HeapProfiler.collectGarbage");
  out.openList = await page.evaluate(async () => {
    const row = [...document.querySelectorAll("#nav .nav-it")].find((b) => b.textContent.trim() === "Lista 0" || b.textContent.startsWith("Lista 0"));
    const runs = [];
    for (let r = 0; r < 40; r++) {
      const t = performance.now();
      row.click();
      await window.__settle();
      runs.push(performance.now() - t);
      row.click(); // the same row closes the list again
      await window.__settle();
    }
    // The quickest click: work elsewhere on the machine only ever lengthens one.
    return Math.min(...runs.slice(2));
  });

  await page.evaluate(() => (window.__counting = true));
  out.navRendersUnpinned = await page.evaluate(async () => keystrokes("n5"));
  out.navRendersPinned = await page.evaluate(async () => keystrokes("n1"));

  // The focus clock runs; the detail pane shows Today.
  await page.evaluate(async () => {
    const s = window.__VINDLE_BENCH_STORE__.getState();
    s.go({ kind: "today" });
    s.patchFocus({ phase: "focus", endAt: Date.now() + 25 * 60_000, left: null });
    await window.__settle();
  });
  await page.waitForTimeout(1500);
  const cdp = await context.newCDPSession(page);
  await cdp.send("Performance.enable");
  const taskTime = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  // What loading left for the collector is collected first: the figure is the clock's steady cost.
  await cdp.send("HeapProfiler.collectGarbage");
  await page.waitForTimeout(500);
  const detailBefore = await page.evaluate(() => window.__renders.get("Routed") ?? 0);
  // Five windows of 2 s; other work on the machine can only lengthen a window's tasks, so the
  // least of them is the page's own.
  const windows = [];
  for (let w = 0; w < 5; w++) {
    const t0 = await taskTime();
    const wall0 = Date.now();
    await page.waitForTimeout(2000);
    windows.push((((await taskTime()) - t0) / ((Date.now() - wall0) / 1000)) * 1000);
  }
  out.clockPerSecond = Math.min(...windows);
  out.detailRenders = (await page.evaluate(() => window.__renders.get("Routed") ?? 0)) - detailBefore;
  // The top placement, whose tab bar shows the clock right above the detail pane.
  out.topDetailRenders = await page.evaluate(async () => {
    window.__VINDLE_BENCH_STORE__.getState().setSettings({ place: "top" });
    await new Promise((ok) => setTimeout(ok, 500));
    const before = window.__renders.get("Routed") ?? 0;
    await new Promise((ok) => setTimeout(ok, 5000));
    return (window.__renders.get("Routed") ?? 0) - before;
  });
  out.badgeRenders = await page.evaluate(() => window.__renders.get("TimerBadgeSlot") ?? 0);

  if (errors.length) throw new Error(`the page raised: ${errors.join("; ")}`);
  await context.close();
  return out;
}

// 20 keystrokes in a note's title, as the editor's title field would send them: renders of the
// navigation's components during them.
const KEYSTROKES = `
  window.keystrokes = async (id) => {
    const store = window.__VINDLE_BENCH_STORE__;
    const names = ["SideNav", "PinnedRow", "ListRow", "TodayCard"];
    const before = Object.fromEntries(names.map((k) => [k, window.__renders.get(k) ?? 0]));
    let title = store.getState().data.notes[id].title;
    for (let k = 0; k < 20; k++) {
      title += "abcdefghijklmnopqrst"[k];
      store.getState().updateNote(id, { title });
      await window.__settle();
    }
    return Object.fromEntries(names.map((k) => [k, (window.__renders.get(k) ?? 0) - before[k]]));
  };
`;

const out = mkdtempSync(join(tmpdir(), "vindle-scale-"));
let server;
let browser;
try {
  await buildPage(out);
  server = await serve(out);
  const baseUrl = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  });
  const results = [];
  for (const n of SIZES) results.push(await measure(browser, baseUrl, n));
  report(results);
} finally {
  await browser?.close().catch(() => {});
  if (server) await new Promise((ok) => server.close(ok));
  rmSync(out, { recursive: true, force: true });
}

function report(results) {
  const base = results[0];
  const f = (x, d = 2) => x.toFixed(d);
  console.log("items     reference  toggle    ratio   +render   ratio   no-data   ratio    clock/s   vs 100  open-list  vs 100");
  for (const r of results) {
    console.log(
      [
        String(r.n).padEnd(8),
        (f(r.reference) + " ms").padStart(10),
        (f(r.toggle, 3) + " ms").padStart(10),
        (f(r.toggle / r.reference, 3) + "x").padStart(7),
        (f(r.toggleRendered, 3) + " ms").padStart(10),
        (f(r.toggleRendered / r.reference, 3) + "x").padStart(7),
        (f(r.noData, 3) + " ms").padStart(10),
        (f(r.noData / r.reference, 4) + "x").padStart(8),
        (f(r.clockPerSecond) + " ms").padStart(10),
        (f(r.clockPerSecond / base.clockPerSecond) + "x").padStart(7),
        (f(r.openList, 3) + " ms").padStart(10),
        (f(r.openList / base.openList) + "x").padStart(7),
      ].join(" "),
    );
  }
  console.log("toggle: the store's action with every selector of the mounted panel; +render: with React's render and commit");
  console.log("targets: toggle <= 0.1x, no-data <= 0.01x (at 1,000, 10,000 and 50,000); clock <= 1.2x at 10,000 and 50,000; open-list <= 1.2x at 10,000");
  console.log(`renders per toggle: ${JSON.stringify(results[results.length - 1].toggleRenders)}`);
  for (const r of results) {
    console.log(
      `renders at ${r.n}: detail pane over 10 s of clock ${r.detailRenders} (side), over 5 s ${r.topDetailRenders} (top; badges ${r.badgeRenders}); ` +
        `20 title keystrokes, note not shown in the navigation ${JSON.stringify(r.navRendersUnpinned)}, pinned note ${JSON.stringify(r.navRendersPinned)}`,
    );
  }
}
