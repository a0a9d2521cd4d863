// The panel root in Chromium, in plain-browser mode with a seeded state and a fixed clock: it
// renders its navigation, saves a change 300 ms later, closes an open view from its nav row, and
// scrolls its list tabs; screenshots of the panel and of the mascot's moods go to artefacts/.
import assert from "node:assert/strict";
import { join } from "node:path";
import { MIN, NOW, openPanel, shoot } from "./panelPage.mjs";

function list(id, name, type, icon, color, order, folderId = null) {
  return { name, type, icon, color, folderId, id, order, updatedAt: NOW };
}

function item(id, listId, title, extra = {}) {
  return {
    id, listId, title, done: false, status: "todo", due: null, time: "", prio: 0, desc: "", subs: [], files: [],
    amount: null, client: "", kind: "out", cat: "", meal: "", repeat: "", log: [], link: "", people: 0,
    remind: "none", device: "win", createdAt: NOW, updatedAt: NOW, ...extra,
  };
}

export function seededState({ settings = {}, collapsed = false, extraLists = 0 } = {}) {
  const lists = {
    l1: list("l1", "Tareas", "tareas", "listTodo", "violeta", 0),
    l2: list("l2", "Reuniones", "reuniones", "video", "azul", 1, "f1"),
    l3: list("l3", "Cobros", "cobros", "receipt", "turquesa", 2, "f1"),
    l4: list("l4", "Rutinas", "rutinas", "repeat", "verde", 3, "f2"),
    l5: list("l5", "Compras", "personalizada", "cart", "naranja", 4),
  };
  for (let i = 0; i < extraLists; i++) lists[`x${i}`] = list(`x${i}`, `Proyecto ${i + 1}`, "tareas", "folder", "rosa", 5 + i);
  return {
    data: {
      folders: {
        f1: { id: "f1", name: "Trabajo", open: true, order: 0, updatedAt: NOW },
        f2: { id: "f2", name: "Personal", open: false, order: 1, updatedAt: NOW },
      },
      lists,
      items: {
        i1: item("i1", "l1", "Enviar la propuesta", { due: "2026-03-05" }),
        i2: item("i2", "l1", "Revisar el contrato", { due: "2026-03-03" }),
        i3: item("i3", "l2", "Daily con el equipo", { due: "2026-03-05", time: "10:15" }),
        i4: item("i4", "l1", "Pagar la luz", { due: "2026-03-05", done: true, status: "done" }),
        i5: item("i5", "l5", "Café en grano"),
      },
      notes: {
        n1: { id: "n1", title: "Ideas para el lanzamiento", html: "<p>Hola</p>", pinned: true, listId: null, files: [], device: "win", createdAt: NOW, updatedAt: NOW },
      },
    },
    settings: { side: "right", ...settings },
    account: { name: "Lucía Fernández", email: "lucia@example.com" },
    stage: "app",
    localOnly: false,
    collapsed,
    listMode: {},
    focus: { phase: "focus", endAt: NOW, left: 18 * MIN + 30_000, len: 25, brk: 5, longBrk: 15, block: 1, taskId: null },
    timers: [],
    focusLog: {},
  };
}

// Builds a small page of our own modules (the mascot in every mood, htmlToText) with Vite, so they
// can be checked in the real browser engine.
let harness = null;
function buildHarness() {
  harness ??= (async () => {
    const { mkdirSync, writeFileSync, mkdtempSync } = await import("node:fs");
    const { tmpdir } = await import("node:os");
    const { fileURLToPath } = await import("node:url");
    const { build } = await import("vite");
    const { default: react } = await import("@vitejs/plugin-react");
    const web = fileURLToPath(new URL("..", import.meta.url));
    const src = join(web, "node_modules", ".cache", "vindle-harness");
    mkdirSync(src, { recursive: true });
    writeFileSync(
      join(src, "main.tsx"),
      `import { createRoot } from "react-dom/client";
import "${join(web, "src/styles/index.css")}";
import { Mascot } from "${join(web, "src/views/mascot/Mascot")}";
import { MOOD_NAMES } from "${join(web, "src/views/mascot/moods")}";
import { htmlToText } from "${join(web, "src/ui/text")}";
(window as any).__htmlToText = htmlToText;
createRoot(document.getElementById("root")!).render(
  <div className="sheet">
    {MOOD_NAMES.map((m) => (
      <figure key={m}><Mascot mood={m} size={120} follow={false} /><figcaption>{m}</figcaption></figure>
    ))}
  </div>,
);`,
    );
    writeFileSync(
      join(src, "index.html"),
      `<!doctype html><html lang="es" data-mode="light" data-still="true"><head><meta charset="UTF-8"><style>
body{background:#f2f1f7;overflow:auto}.sheet{display:grid;grid-template-columns:repeat(4,190px);gap:14px;padding:24px}
figure{margin:0;display:flex;flex-direction:column;align-items:center;gap:6px;padding:18px 0 12px;border-radius:16px;background:#fff}
figcaption{font:600 13px var(--f-ui);color:#433}</style></head><body><div id="root"></div><script type="module" src="./main.tsx"></script></body></html>`,
    );
    const out = mkdtempSync(join(tmpdir(), "vindle-harness-"));
    await build({
      configFile: false,
      root: src,
      base: "/harness/",
      logLevel: "error",
      plugins: [react()],
      build: { outDir: out, emptyOutDir: true, rollupOptions: { input: join(src, "index.html") } },
    });
    return out;
  })();
  return harness;
}

async function openHarness(browser, baseUrl, requests) {
  const { readFileSync, existsSync } = await import("node:fs");
  const out = await buildHarness();
  const context = await browser.newContext({ viewport: { width: 860, height: 720 } });
  const page = await context.newPage();
  page.on("request", (r) => requests?.push(new URL(r.url()).pathname));
  await page.route(`${baseUrl}harness/**`, (route) => {
    const path = new URL(route.request().url()).pathname.replace(/^\/harness\//, "");
    const file = join(out, path);
    if (!existsSync(file)) return route.fulfill({ status: 404 });
    const type = file.endsWith(".js") ? "text/javascript" : file.endsWith(".css") ? "text/css" : file.endsWith(".html") ? "text/html" : undefined;
    return route.fulfill({ body: readFileSync(file), contentType: type });
  });
  await page.goto(`${baseUrl}harness/index.html`);
  await page.locator(".vdl").first().waitFor({ timeout: 15_000 });
  return { page, close: () => context.close() };
}

export const timeoutMs = 120_000;

export const tests = {
  "the panel renders with its navigation and today's figures": async ({ browser, baseUrl }) => {
    const p = await openPanel(browser, baseUrl, seededState());
    const { page } = p;
    const nav = page.getByRole("navigation", { name: "Navegación de Vindle" });
    await nav.waitFor();
    for (const label of ["Hoy", "Notas", "Todas las tareas", "Enfoque", "Tareas", "Compras", "Trabajo", "Reuniones", "Ajustes", "Nubes vinculadas"]) {
      assert.ok(await nav.getByText(label, { exact: true }).first().isVisible(), `${label} is shown`);
    }
    assert.equal(await nav.getByText("Rutinas", { exact: true }).count(), 0, "a closed folder hides its lists");
    const card = await page.locator(".today-card").innerText();
    assert.match(card, /Hoy · jue, 5 mar/);
    assert.match(card, /1 de 3 hechas/);
    assert.match(card, /Próxima: Daily con el equipo · 10:15/);
    assert.equal(await page.locator(".nav-it .badge").innerText(), "2");
    assert.equal(await page.locator(".nav-it .ftime").innerText(), "18:30", "the paused focus clock");
    assert.equal(await page.locator(".nav-it.on .lbl").innerText(), "Hoy", "the Today view opens at start");
    assert.ok(await page.locator("#detail").isVisible());
    const fonts = await page.evaluate(() => ["600 16px Outfit", "500 16px 'Plus Jakarta Sans'", "500 12px 'JetBrains Mono'"].map((f) => document.fonts.check(f)));
    assert.deepEqual(fonts, [true, true, true], "the three font families are loaded");
    await p.close();
  },

  "a change is in local storage 300 ms later": async ({ browser, baseUrl }) => {
    const p = await openPanel(browser, baseUrl, seededState());
    const { page } = p;
    await page.getByRole("button", { name: "Comprimir panel" }).click();
    await page.locator(".rail").waitFor();
    await page.clock.runFor(299);
    assert.equal((await p.stored()).collapsed, false, "not written before 300 ms");
    await page.clock.runFor(1);
    const stored = await p.stored();
    assert.equal(stored.collapsed, true, "written 300 ms after the change");
    assert.deepEqual(Object.keys(stored), ["data", "settings", "account", "stage", "localOnly", "collapsed", "listMode", "focus", "timers", "focusLog", "dataOwner"]);
    assert.equal(stored.settings.shortcuts.collapse, "Ctrl+\\", "defaults are filled in");
    await p.close();
  },

  "opening a view writes nothing; clicking an open view's nav row closes it": async ({ browser, baseUrl }) => {
    const p = await openPanel(browser, baseUrl, seededState());
    const { page } = p;
    const before = JSON.stringify(await p.stored());
    const notas = page.locator(".nav-it", { hasText: "Notas" });
    await notas.click();
    assert.equal(await notas.getAttribute("aria-current"), "page");
    assert.equal(await page.locator("#detail h2").innerText(), "Notas");
    await notas.click();
    assert.equal(await page.locator("#detail").count(), 0, "the detail pane closed");
    assert.equal(await notas.getAttribute("aria-current"), null);
    await page.clock.runFor(1000);
    assert.equal(JSON.stringify(await p.stored()), before, "views are not persisted");
    await p.close();
  },

  "list tabs scroll by wheel and arrows": async ({ browser, baseUrl }) => {
    const state = seededState({ settings: { place: "top" }, extraLists: 10 });
    const p = await openPanel(browser, baseUrl, state, { viewport: { width: 700, height: 700 }, clock: false });
    const { page } = p;
    await page.locator(".island-pill").click();
    const wrap = page.locator(".tb-lists-wrap");
    await wrap.waitFor();
    const scroller = page.locator(".tb-lists");
    const left = () => scroller.evaluate((el) => el.scrollLeft);
    assert.equal(await left(), 0);
    assert.match(await wrap.getAttribute("class"), /more-r/);
    assert.equal(await page.getByRole("button", { name: "Ver listas anteriores" }).count(), 0);

    await wrap.hover();
    await page.mouse.wheel(0, 120);
    await page.waitForFunction(() => document.querySelector(".tb-lists").scrollLeft >= 120);
    await page.getByRole("button", { name: "Ver listas anteriores" }).waitFor();
    assert.match(await wrap.getAttribute("class"), /more-l/);

    const afterWheel = await left();
    await page.getByRole("button", { name: "Ver más listas" }).click();
    await page.waitForFunction((x) => document.querySelector(".tb-lists").scrollLeft >= x + 160, afterWheel);
    await page.getByRole("button", { name: "Ver listas anteriores" }).click();
    await page.waitForFunction((x) => document.querySelector(".tb-lists").scrollLeft <= x, afterWheel);

    await page.getByRole("button", { name: "Ver más listas" }).focus();
    const beforeKey = await left();
    await page.keyboard.press("Enter");
    await page.waitForFunction((x) => document.querySelector(".tb-lists").scrollLeft > x, beforeKey);
    await p.close();
  },

  "a wheel over list tabs that all fit neither scrolls nor is cancelled": async ({ browser, baseUrl }) => {
    const p = await openPanel(browser, baseUrl, seededState({ settings: { place: "top" } }), { viewport: { width: 900, height: 700 }, clock: false });
    const { page } = p;
    await page.locator(".island-pill").click();
    await page.locator(".tb-lists-wrap").waitFor();
    const cancelled = await page.evaluate(() => {
      const wrap = document.querySelector(".tb-lists-wrap");
      const e = new WheelEvent("wheel", { deltaY: 100, bubbles: true, cancelable: true });
      wrap.dispatchEvent(e);
      return e.defaultPrevented;
    });
    assert.equal(cancelled, false);
    assert.equal(await page.locator(".tb-lists").evaluate((el) => el.scrollLeft), 0);
    await p.close();
  },

  "screenshots of the panel in light and dark": async ({ browser, baseUrl, artefacts }) => {
    for (const scheme of ["light", "dark"]) {
      const p = await openPanel(browser, baseUrl, seededState({ settings: { theme: scheme } }), { colorScheme: scheme });
      assert.equal(await p.page.evaluate(() => document.documentElement.dataset.mode), scheme);
      await shoot(p.page, artefacts, `panel-${scheme}.png`);
      await p.close();
    }
    const rail = await openPanel(browser, baseUrl, seededState({ settings: { theme: "dark" }, collapsed: true }), { colorScheme: "dark" });
    await shoot(rail.page, artefacts, "panel-rail-dark.png");
    await rail.close();
    const top = await openPanel(browser, baseUrl, seededState({ settings: { theme: "light", place: "top" }, extraLists: 6 }), { viewport: { width: 900, height: 720 } });
    await top.page.locator(".island-pill").click();
    await top.page.locator(".panel.top").waitFor();
    await shoot(top.page, artefacts, "panel-top-light.png");
    await top.close();
  },

  "the mascot draws all twelve moods": async ({ browser, baseUrl, artefacts }) => {
    const h = await openHarness(browser, baseUrl);
    const moods = await h.page.locator(".vdl").evaluateAll((els) => els.map((e) => e.getAttribute("class")));
    assert.equal(moods.length, 12);
    assert.equal(new Set(moods).size, 12);
    assert.equal(await h.page.locator(".vdl-extra").count(), 6, "six moods have an extra at this size");
    await h.page.evaluate(() => Promise.all([...document.images].map((i) => i.decode())));
    await h.page.screenshot({ path: join(artefacts, "mascot-moods.png"), fullPage: true });
    await h.close();
  },

  "htmlToText parses inertly: no script, no handler, no request": async ({ browser, baseUrl }) => {
    const requests = [];
    const h = await openHarness(browser, baseUrl, requests);
    const text = await h.page.evaluate(async () => {
      const t = window.__htmlToText('<p>uno</p><img src="/probe-a.png" onerror="window.__pwned=1"><script>window.__pwned=2</script><svg><image href="/probe-b.png"/></svg><p>dos</p>');
      await new Promise((r) => setTimeout(r, 400));
      return t;
    });
    assert.match(text, /^uno.*dos$/s);
    assert.equal(await h.page.evaluate(() => window.__pwned), undefined, "no handler or script ran");
    assert.ok(!requests.some((r) => r.startsWith("/probe")), "nothing was fetched");
    // The same markup in a live element does fetch and run the handler, so the probe above works.
    await h.page.evaluate(async () => {
      const d = document.createElement("div");
      d.innerHTML = '<img src="/probe-a.png" onerror="window.__pwned=1">';
      document.body.append(d);
      await new Promise((r) => setTimeout(r, 400));
    });
    assert.ok(requests.includes("/probe-a.png"));
    assert.equal(await h.page.evaluate(() => window.__pwned), 1);
    await h.close();
  },
};
