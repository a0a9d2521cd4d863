// The settings view in a stand-in for the program (a host object injected before the page's
// scripts, with updates configured): every tab drawn in both themes, at the large text size and
// with reduced transparency (screenshots under artefacts/e2e/settings/), the exports saved as
// downloads that parse, the trash restoring a record, and the notices for where the program saved
// a download and for one it could not save.
import assert from "node:assert/strict";
import { mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";

const DAY = 86_400_000;

function state(settings) {
  const now = Date.now();
  const list = (id, name, type, icon, color, order, extra = {}) => ({ name, type, icon, color, folderId: null, id, order, updatedAt: now - DAY, ...extra });
  const item = (id, listId, title, extra = {}) => ({
    id, listId, title, done: false, status: "todo", due: null, time: "", prio: 0, desc: "", subs: [], files: [], amount: null,
    client: "", kind: "out", cat: "", meal: "", repeat: "", log: [], link: "", people: 0, remind: "none", device: "linux",
    createdAt: now - 3 * DAY, updatedAt: now - DAY, ...extra,
  });
  const note = (id, title, html, extra = {}) => ({ id, title, html, pinned: false, listId: null, files: [], device: "linux", createdAt: now - 3 * DAY, updatedAt: now - DAY, ...extra });
  return {
    data: {
      folders: {},
      lists: {
        l1: list("l1", "Tareas", "tareas", "listTodo", "violeta", 0),
        l2: list("l2", "Compras viejas", "tareas", "cart", "rosa", 1, { deleted: true, updatedAt: now - 2 * 3600_000 }),
      },
      items: {
        i1: item("i1", "l1", "Pagar el alquiler", { due: "2026-03-07", done: true, status: "done" }),
        i2: item("i2", "l1", "Llamar a Marta"),
        i3: item("i3", "l1", "Revisar presupuesto", { deleted: true, updatedAt: now - 5 * 60_000 }),
      },
      notes: {
        n1: note("n1", "Plan del viernes", "<p>uno</p><p>dos</p>"),
        n2: note("n2", "", "<p>borrador</p>", { deleted: true, updatedAt: now - 3 * DAY }),
      },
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
  };
}

// Runs in the page before its scripts: the program's host object, answering what the panel asks.
function fakeHost({ stored }) {
  const listeners = new Map();
  window.__emitted = [];
  window.__VINDLE_HOST__ = {
    label: "main",
    config: {
      updaterConfigured: true,
      // A Google client, so the stored sign-in counts.
      googleClientId: "123456789012-abcdefghijklmnopqrstuvwxyz012345.apps.googleusercontent.com",
      googleClientSecret: "GOCSPX-abcdefghijklmnopqrstuvwxyz12",
    },
    invoke(cmd, args) {
      if (cmd === "store.load") return Promise.resolve({ movedAside: null });
      if (cmd === "store.get_text") return Promise.resolve(args?.key === "state" ? JSON.stringify(stored) : null);
      if (cmd === "oauth_has_session") return Promise.resolve(true);
      if (cmd === "app.version") return Promise.resolve("0.1.5");
      if (cmd === "list_monitors") {
        return Promise.resolve([
          { index: 0, name: "eDP-1", width: 1920, height: 1080, primary: true },
          { index: 1, name: "HDMI-1", width: 2560, height: 1440, primary: false },
        ]);
      }
      if (cmd === "updater.check") return new Promise(() => {});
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
    ready() {},
    __dispatch(event, payloadJson) {
      for (const cb of listeners.get(event) ?? []) cb(JSON.parse(payloadJson));
    },
  };
}

// The desktop behind the transparent window, so the glass shows as it does on screen.
const WALLPAPER = `html { background: radial-gradient(60vw 60vw at 20% 20%, #6d5bd0, transparent 70%),
  radial-gradient(50vw 50vw at 80% 80%, #e3a35b, transparent 70%), #3b4a6b; }`;

async function openPanel(browser, baseUrl, settings = {}) {
  const context = await browser.newContext({ viewport: { width: 728, height: 860 }, acceptDownloads: true });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.addInitScript(fakeHost, { stored: state(settings) });
  await page.goto(baseUrl);
  await page.addStyleTag({ content: WALLPAPER });
  await page.getByRole("button", { name: "Ajustes" }).first().click();
  await page.locator(".set-link").first().waitFor();
  return { context, page, errors };
}

const TABS = ["Panel", "Apariencia", "Inicio y atajos", "Cuenta y equipos", "Nubes vinculadas", "Notificaciones", "Datos", "Acerca de Vindle"];

const LOOKS = {
  light: { theme: "light" },
  dark: { theme: "dark" },
  "text-l": { theme: "dark", textSize: "l" },
  "reduced-transparency": { theme: "light", reduceTransparency: true },
};

function slug(text) {
  return text.toLowerCase().normalize("NFD").replace(/[\u0300-\u036f]/g, "").replace(/[^a-z0-9]+/g, "-");
}

export const timeoutMs = 120_000;

export const tests = {
  async "every tab in every look, with its summary on the index"({ browser, baseUrl, artefacts }) {
    const dir = join(artefacts, "settings");
    mkdirSync(dir, { recursive: true });
    for (const [look, settings] of Object.entries(LOOKS)) {
      const { context, page, errors } = await openPanel(browser, baseUrl, settings);
      try {
        await page.waitForFunction(() => document.querySelectorAll(".set-link").length === 8);
        const summaries = await page.locator(".set-link small").allTextContents();
        assert.equal(summaries[0], "Derecha · Flotante · 288 px");
        assert.equal(summaries[2], "Se abre al iniciar · Ctrl + Alt + T");
        assert.equal(summaries[7], "Versión 0.1.5");
        await page.screenshot({ path: join(dir, `${look}-index.png`) });
        for (const tab of TABS) {
          await page.locator(".set-link", { hasText: tab }).click();
          await page.getByRole("heading", { name: tab }).waitFor();
          await page.screenshot({ path: join(dir, `${look}-${slug(tab)}.png`) });
          await page.getByRole("button", { name: "Volver" }).click();
        }
        assert.deepEqual(errors, [], "the page raised no error");
      } finally {
        await context.close();
      }
    }
  },

  async "the look settings reach the root element and the summaries"({ browser, baseUrl }) {
    const { context, page, errors } = await openPanel(browser, baseUrl, { theme: "light" });
    try {
      await page.locator(".set-link", { hasText: "Apariencia" }).click();
      await page.getByRole("switch", { name: "Reducir transparencia" }).click();
      await page.getByRole("radio", { name: "Grande" }).click();
      await page.getByRole("radio", { name: "Compacta" }).click();
      const root = await page.evaluate(() => ({
        reduce: document.documentElement.dataset.reduce,
        text: document.documentElement.dataset.text,
        density: document.documentElement.dataset.density,
        fs: getComputedStyle(document.documentElement).getPropertyValue("--fs").trim(),
      }));
      assert.deepEqual(root, { reduce: "true", text: "l", density: "compact", fs: "15px" });
      assert.equal(await page.getByRole("slider", { name: "Intensidad del vidrio" }).isDisabled(), true);
      await page.getByRole("button", { name: "Volver" }).click();
      assert.equal(await page.locator(".set-link", { hasText: "Apariencia" }).locator("small").textContent(), "Claro · Sin transparencia");
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  },

  async "both exports download and parse; where the program saved one, or that it could not, is told"({ browser, baseUrl }) {
    const { context, page, errors } = await openPanel(browser, baseUrl);
    try {
      await page.locator(".set-link", { hasText: "Datos" }).click();
      const saved = {};
      for (const name of ["Markdown", "JSON"]) {
        const [download] = await Promise.all([page.waitForEvent("download"), page.getByRole("button", { name, exact: true }).click()]);
        saved[download.suggestedFilename()] = readFileSync(await download.path(), "utf8");
      }
      assert.deepEqual(Object.keys(saved), ["vindle.md", "vindle.json"]);
      assert.equal(
        saved["vindle.md"],
        "# Vindle\n\n## Plan del viernes\n\nunodos\n\n## Tareas\n\n- [x] Pagar el alquiler (2026-03-07)\n- [ ] Llamar a Marta\n",
      );
      const json = JSON.parse(saved["vindle.json"]);
      assert.deepEqual(Object.keys(json), ["folders", "lists", "items", "notes"]);
      assert.equal(json.notes.n2.deleted, true);
      // Inside the program the page waits for where the file went.
      assert.equal(await page.getByText("Exportado como vindle.json").count(), 0);
      await page.evaluate(() =>
        window.__VINDLE_HOST__.__dispatch("download-saved", JSON.stringify({ name: "vindle (2).json", folder: "/home/lucia/Descargas" })),
      );
      await page.getByText("Guardado en Descargas: vindle (2).json").waitFor();

      await page.evaluate(() => window.__VINDLE_HOST__.__dispatch("download-failed", JSON.stringify({ name: "vindle.json" })));
      await page.getByText("No se pudo guardar vindle.json").waitFor();
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  },

  async "the trash lists the deleted records newest first and restores one"({ browser, baseUrl }) {
    const { context, page, errors } = await openPanel(browser, baseUrl);
    try {
      await page.locator(".set-link", { hasText: "Datos" }).click();
      const rows = page.locator(".trash-row b");
      assert.deepEqual(await rows.allTextContents(), ["Revisar presupuesto", "Compras viejas", "Nota sin título"]);
      await page.locator(".trash-row", { hasText: "Compras viejas" }).getByRole("button", { name: "Restaurar" }).click();
      await page.getByText("«Compras viejas» restaurado").waitFor();
      assert.deepEqual(await rows.allTextContents(), ["Revisar presupuesto", "Nota sin título"]);
      assert.equal(await page.locator("#nav").getByText("Compras viejas").count() > 0, true, "the list is back in the navigation");
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  },
};
