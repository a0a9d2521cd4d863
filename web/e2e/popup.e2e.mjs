// The popup window's page in Chromium, inside a stand-in for the program: the panel's payloads
// arrive as "popup-open" and "update-progress"; the page places its window (show_popup,
// resize_popup), answers "popup-action" or "update-choice" and hides itself (hide_popup).
// Screenshots of every content go to artefacts/.
import assert from "node:assert/strict";
import { measure, withWindow } from "./floatingHost.mjs";

const ACTIONS = [
  ["fileText", "Nueva nota", ""],
  ["folder", "Nueva lista", ""],
  ["zap", "Captura rápida", "Ctrl + Alt + N"],
  ["sun", "Ir a Hoy", ""],
  ["moon", "Cambiar el tema", ""],
  ["panelClose", "Comprimir el panel", "Ctrl + \\"],
  ["settings", "Abrir ajustes", ""],
];
const NOTES = ["Canción para el viernes", "Ideas para el lanzamiento", "Presupuesto 2026", "Lecturas", "Recetas"];
const ITEMS = ["Enviar la propuesta", "Revisar el contrato", "Pagar la luz"];

function paletteEntries() {
  const rows = [
    ...ACTIONS.map(([icon, l, sub]) => ({ g: "Acciones", icon, l, sub })),
    ...NOTES.map((l, i) => ({ g: "Notas", icon: "fileText", l, sub: `hace ${i + 1} h`, text: i === 0 ? "letra y acordes" : "" })),
    ...ITEMS.map((l) => ({ g: "Tareas y elementos", icon: "listTodo", l, sub: "Tareas" })),
    { g: "Listas", icon: "listTodo", l: "Tareas", sub: "Tareas" },
  ];
  return rows.map((r, i) => ({ key: `p${i}`, ...r }));
}

/**
 * Stands in for the panel, which keeps the palette's rows: it opens the palette with the rows of the
 * blank query and answers each query the popup sends with the rows it shows (as ui/paletteFilter.ts).
 */
async function openPalette(win, entries, dark = false, answerMs = 0) {
  await win.page.evaluate(([all, wait]) => {
    const fold = (t) => t.toLowerCase().normalize("NFD").replace(/[\u0300-\u036f]/g, "");
    window.__answerEmitTo = (to, event, query, deliver) => {
      if (to !== "main" || event !== "palette-query") return;
      const q = fold(query.trim());
      const rows = q
        ? all.filter((e) => fold(`${e.l} ${e.sub} ${e.text ?? ""}`).includes(q)).slice(0, 16)
        : [...all.filter((e) => e.g === "Acciones"), ...all.filter((e) => e.g === "Notas").slice(0, 4)];
      setTimeout(() => deliver("palette-rows", { query, entries: rows }), wait);
    };
  }, [entries, answerMs]);
  const blank = [...entries.filter((e) => e.g === "Acciones"), ...entries.filter((e) => e.g === "Notas").slice(0, 4)];
  await win.send("popup-open", { kind: "palette", dark, entries: blank });
}

const account = (over = {}) => ({
  name: "Lucía Fernández",
  email: "lucia@example.com",
  initials: "LF",
  sync: "ok",
  syncLabel: "Sincronizado · hace 2 min",
  localOnly: false,
  ...over,
});

const menu = (which, over = {}) => ({
  kind: "menu", dark: false, menu: which, side: "right", anchor: [14, 610, 44, 44], account: account(), quick: "Ctrl+Alt+N", ...over,
});

async function rowLabels(page) {
  return page.locator(".pal-it > span").allTextContents();
}

/** Waits until the palette shows these rows (the panel answers a query a moment after it is typed). */
async function rowsBecome(page, labels, what) {
  try {
    await page.waitForFunction((want) => JSON.stringify([...document.querySelectorAll(".pal-it > span")].map((e) => e.textContent)) === want,
      JSON.stringify(labels), { timeout: 5_000 });
  } catch {
    assert.deepEqual(await rowLabels(page), labels, what);
  }
}

async function highlightedLabel(page) {
  return page.locator('.pal-it[aria-selected="true"] > span').textContent();
}

const contentBox = (page) => measure(page, ".fl-box");

/** Waits until the window's last requested size is the one around its content as laid out now. */
async function windowFollowsContent(win) {
  const until = Date.now() + 5_000;
  for (;;) {
    const sizes = await win.invokes("resize_popup");
    const box = await contentBox(win.page);
    const last = sizes[sizes.length - 1];
    if (last && last.width === Math.ceil(box.width) + 44 && last.height === Math.ceil(box.height) + 44) return;
    assert.ok(Date.now() < until, "the window did not follow its content");
    await win.page.waitForTimeout(50);
  }
}

export const tests = {
  "palette: placed around its content, typed into, moved with the arrows, answered with Enter": async ({ browser, baseUrl, artefacts }) => {
    await withWindow(browser, baseUrl, "popup", {}, async (win) => {
      const { page } = win;
      const entries = paletteEntries();
      await openPalette(win, entries);
      const req = await win.invoked("show_popup");
      const box = await contentBox(page);
      assert.deepEqual(req.req, {
        kind: "palette", width: Math.ceil(box.width) + 44, height: Math.ceil(box.height) + 44, pad: 22, anchor: null, side: "right",
      });
      assert.equal(req.req.width, 560 + 44, "the palette is 560 wide");
      await page.waitForFunction(() => document.activeElement?.getAttribute("aria-label") === "Buscar");
      assert.deepEqual(await rowLabels(page), [...ACTIONS.map((a) => a[1]), ...NOTES.slice(0, 4)], "a blank query: the actions and four notes");
      assert.deepEqual(await page.locator(".pal-g").allTextContents(), ["Acciones", "Notas"]);
      await win.shoot(artefacts, "popup-palette-light.png", { width: req.req.width, height: req.req.height });
      await page.setViewportSize({ width: 900, height: 700 });

      // Typing filters without case or accents, and the window follows the shorter list.
      await page.keyboard.type("CANCION");
      await rowsBecome(page, ["Canción para el viernes"]);
      const resized = await win.invoked("resize_popup");
      const after = await contentBox(page);
      assert.deepEqual(resized, { width: Math.ceil(after.width) + 44, height: Math.ceil(after.height) + 44 });
      await page.keyboard.press("Control+A");
      await page.keyboard.type("acordes");
      await rowsBecome(page, ["Canción para el viernes"], "the hidden text of a note is searched");
      await page.keyboard.press("Control+A");
      await page.keyboard.type("zzz");
      await rowsBecome(page, []);
      assert.equal(await page.locator(".pal-list .empty").textContent(), "Sin resultados");
      // The window follows the shorter list first; only what the Enter causes is watched.
      await windowFollowsContent(win);
      await win.clear();
      await page.keyboard.press("Enter");
      await page.waitForTimeout(100);
      assert.deepEqual(await win.calls(), [], "Enter without rows does nothing");

      await page.keyboard.press("Control+A");
      await page.keyboard.type("r");
      await page.waitForFunction(() => document.querySelectorAll(".pal-it").length > 3);
      const rows = await rowLabels(page);
      assert.ok(rows.length > 3);
      await page.keyboard.press("ArrowUp");
      assert.equal(await highlightedLabel(page), rows[0], "Arrow Up on the first row stays");
      await page.keyboard.press("ArrowDown");
      await page.keyboard.press("ArrowDown");
      await page.keyboard.press("ArrowUp");
      assert.equal(await highlightedLabel(page), rows[1]);
      await page.keyboard.press("Enter");
      const key = await win.emitted("popup-action");
      assert.equal(key, entries.find((e) => e.l === rows[1]).key);
      await win.invoked("hide_popup");
      assert.ok((await win.indexOf({ kind: "emit", event: "popup-action" })) < (await win.indexOf({ kind: "invoke", cmd: "hide_popup" })),
        "the popup hides once the answer is sent");
      await page.locator(".fl-root").waitFor({ state: "detached" });
    });
  },

  "palette: pointer highlights, a click answers, Escape and the margin close; the dark theme follows the panel": async ({ browser, baseUrl, artefacts }) => {
    await withWindow(browser, baseUrl, "popup", {}, async (win) => {
      const { page } = win;
      const entries = paletteEntries();
      await openPalette(win, entries, true);
      const { req } = await win.invoked("show_popup");
      assert.equal(await page.evaluate(() => document.documentElement.dataset.mode), "dark");
      await page.locator(".pal-it").nth(3).hover();
      assert.equal(await highlightedLabel(page), ACTIONS[3][1]);
      await win.shoot(artefacts, "popup-palette-dark.png", { width: req.width, height: req.height });
      await page.setViewportSize({ width: 900, height: 700 });
      await page.locator(".pal-it").nth(2).click();
      assert.equal(await win.emitted("popup-action"), "p2");
      await win.invoked("hide_popup");
      // "popup-closed" comes after the hiding, as from the program; the next showing waits for it.
      await page.locator(".fl-root").waitFor({ state: "detached" });

      await openPalette(win, entries);
      await win.invoked("show_popup", 2);
      await page.keyboard.press("Escape");
      await win.invoked("hide_popup", 2);
      assert.equal((await win.emits("popup-action")).length, 1, "Escape answers nothing");
      await page.locator(".fl-root").waitFor({ state: "detached" });

      await openPalette(win, entries);
      await win.invoked("show_popup", 3);
      // The press must land once the new palette is laid out under the pointer.
      await page.locator(".pal-it").first().waitFor();
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      await page.mouse.click(5, 5);
      await win.invoked("hide_popup", 3);
    });
  },

  "menus: the account and add menus answer their keys, anchored and never resized": async ({ browser, baseUrl, artefacts }) => {
    await withWindow(browser, baseUrl, "popup", {}, async (win) => {
      const { page } = win;
      await win.send("popup-open", menu("account", { account: account({ sync: "paused", syncLabel: "Sincronización en pausa" }) }));
      const { req } = await win.invoked("show_popup");
      assert.equal(req.kind, "menu");
      assert.deepEqual(req.anchor, [14, 610, 44, 44]);
      assert.equal(req.side, "right");
      assert.deepEqual(await page.getByRole("menuitem").allTextContents(),
        ["Cuenta y equipos", "Sincronizar ahora", "Reanudar sincronización", "Cerrar sesión"]);
      assert.equal(await page.locator(".pop-acc .avatar").textContent(), "LF");
      assert.equal(await page.locator(".pop-acc .sdot.paused").count(), 1);
      await win.shoot(artefacts, "popup-menu-account.png", { width: req.width, height: req.height });
      await page.getByRole("menuitem", { name: "Reanudar sincronización" }).click();
      assert.equal(await win.emitted("popup-action"), "pause");
      await win.invoked("hide_popup");
      await page.locator(".fl-root").waitFor({ state: "detached" });

      await win.send("popup-open", menu("account", { account: account({ name: "Sin cuenta", initials: "SC", email: undefined, localOnly: true, sync: "local", syncLabel: "Solo en este equipo" }) }));
      await win.invoked("show_popup", 2);
      assert.deepEqual(await page.getByRole("menuitem").allTextContents(), ["Cuenta y equipos", "Volver a la bienvenida"]);
      await page.getByRole("menuitem", { name: "Volver a la bienvenida" }).click();
      assert.equal(await win.emitted("popup-action", 2), "logout");
      // The choice hides the window once its answer is sent; the next menu opens after that.
      await win.invoked("hide_popup", 2);
      await page.locator(".fl-root").waitFor({ state: "detached" });

      await win.send("popup-open", menu("add", { dark: true, side: "left", anchor: [10, 80, 44, 44] }));
      const add = (await win.invoked("show_popup", 3)).req;
      assert.deepEqual([add.side, add.anchor], ["left", [10, 80, 44, 44]]);
      assert.deepEqual(await page.getByRole("menuitem").allTextContents(), ["Nueva nota", "Nueva tarea", "Nueva lista", "Captura rápidaCtrlAltN"]);
      await win.shoot(artefacts, "popup-menu-add-dark.png", { width: add.width, height: add.height });
      await page.getByRole("menuitem", { name: "Nueva lista" }).click();
      assert.equal(await win.emitted("popup-action", 3), "list");
      assert.deepEqual(await win.invokes("resize_popup"), [], "menus are never resized");
    });
  },

  "update offer: Escape answers later; now shows the progress phases and keeps the dialog open": async ({ browser, baseUrl, artefacts }) => {
    await withWindow(browser, baseUrl, "popup", {}, async (win) => {
      const { page } = win;
      const offer = { kind: "update", dark: false, state: "available", current: "0.1.5", next: "0.2.0" };
      await win.send("popup-open", offer);
      const { req } = await win.invoked("show_popup");
      assert.deepEqual([req.kind, req.width], ["update", 420 + 44]);
      const dialog = page.getByRole("alertdialog", { name: "Hay una versión nueva de Vindle" });
      await dialog.waitFor();
      assert.equal(await page.locator(".upd-head small").textContent(), "Versión 0.2.0 · tenés la 0.1.5");
      await page.waitForFunction(() => document.activeElement?.textContent === "Actualizar ahora");
      await win.shoot(artefacts, "popup-update-offer.png", { width: req.width, height: req.height });
      await page.setViewportSize({ width: 900, height: 700 });
      await page.mouse.click(5, 5);
      await page.waitForTimeout(100);
      assert.deepEqual(await win.invokes("hide_popup"), [], "a press on the margin leaves the offer open");
      await page.keyboard.press("Escape");
      assert.equal(await win.emitted("update-choice"), "later");
      await win.invoked("hide_popup");

      await win.send("popup-open", offer);
      await win.invoked("show_popup", 2);
      await page.getByRole("button", { name: "Actualizar ahora" }).click();
      assert.equal(await win.emitted("update-choice", 2), "now");
      assert.equal(await page.locator(".upd-prog small").textContent(), "Bajando la versión nueva… 0 %");
      assert.equal(await page.locator(".upd-foot").count(), 0, "no buttons while busy");
      const grown = await win.invoked("resize_popup");
      const box = await contentBox(page);
      assert.deepEqual(grown, { width: Math.ceil(box.width) + 44, height: Math.ceil(box.height) + 44 }, "the window follows the progress block");
      await win.send("update-progress", { phase: "downloading", progress: 0.425 });
      await page.getByText("Bajando la versión nueva… 43 %").waitFor();
      assert.equal(await page.locator(".update-bar > span").evaluate((el) => el.style.width), "43%");
      await win.shoot(artefacts, "popup-update-downloading.png", grown);
      await page.setViewportSize({ width: 900, height: 700 });
      await page.keyboard.press("Escape");
      await page.mouse.click(5, 5);
      await page.waitForTimeout(100);
      assert.equal((await win.invokes("hide_popup")).length, 1, "Escape and presses outside do nothing while downloading");
      await win.send("update-progress", { phase: "installing", progress: 1 });
      await page.getByText("Instalando… Vindle se cierra un momento y vuelve a abrir.").waitFor();
      assert.equal(await page.locator(".update-bar > span").evaluate((el) => el.style.width), "100%");
      await win.send("update-progress", { phase: "error", progress: 1, failure: "UPDATER_OFFLINE" });
      await page.getByRole("alert").filter({ hasText: "No se pudo actualizar. Revisá tu conexión y probá de nuevo." }).waitFor();
      await win.send("update-progress", { phase: "error", progress: 1, failure: "UPDATER_BAD_SIGNATURE" });
      await page.getByRole("alert").filter({ hasText: "No se pudo actualizar. La actualización no pasó la verificación de su firma: no se instaló nada." }).waitFor();
      await page.getByRole("button", { name: "Reintentar" }).click();
      assert.equal(await win.emitted("update-choice", 3), "now");
    });
  },

  "notices: 'latest' closes with Listo; 'check-error' retries and waits for the result": async ({ browser, baseUrl, artefacts }) => {
    await withWindow(browser, baseUrl, "popup", { colorScheme: "dark" }, async (win) => {
      const { page } = win;
      await win.send("popup-open", { kind: "update", dark: false, state: "latest", current: "0.1.5" });
      const { req } = await win.invoked("show_popup");
      assert.equal(req.kind, "notice");
      await page.getByRole("alertdialog", { name: "Ya tenés la última versión" }).waitFor();
      assert.ok(await page.getByText("Vindle 0.1.5 está al día.").isVisible());
      await win.shoot(artefacts, "popup-notice-latest.png", { width: req.width, height: req.height });
      await page.setViewportSize({ width: 900, height: 700 });
      await page.getByRole("button", { name: "Listo" }).click();
      await win.invoked("hide_popup");

      await win.send("popup-open", { kind: "update", dark: true, state: "check-error", current: "0.1.5", failure: "UPDATER_OFFLINE" });
      const second = (await win.invoked("show_popup", 2)).req;
      assert.equal(second.kind, "notice");
      await page.getByText("Revisá tu conexión y probá de nuevo.").waitFor();
      const retry = page.getByRole("button", { name: "Reintentar" });
      await win.shoot(artefacts, "popup-notice-check-error-dark.png", { width: second.width, height: second.height });
      await page.setViewportSize({ width: 900, height: 700 });
      await retry.click();
      assert.equal(await win.emitted("update-choice"), "check");
      await page.getByText("Buscando…").waitFor();
      assert.equal(await retry.isDisabled(), true);
      await win.send("popup-open", { kind: "update", dark: true, state: "check-error", current: "0.1.5", failure: "UPDATER_BAD_MANIFEST" });
      await win.invoked("show_popup", 3);
      await page.getByText("La versión publicada no es válida.").waitFor();
      assert.equal(await retry.isDisabled(), false, "the next result ends the check");
      await page.getByRole("button", { name: "Cerrar" }).click();
      await win.invoked("hide_popup", 2);
      assert.deepEqual(await win.emits("update-choice"), ["check"], "closing a notice answers nothing");
    });
  },

  "palette: an Enter typed before the panel answered the query chooses the first row of the answer": async ({ browser, baseUrl }) => {
    await withWindow(browser, baseUrl, "popup", {}, async (win) => {
      const entries = paletteEntries();
      await openPalette(win, entries, false, 300);
      await win.invoked("show_popup");
      await win.page.waitForFunction(() => document.activeElement?.getAttribute("aria-label") === "Buscar");
      await win.page.keyboard.type("contrato");
      await win.page.keyboard.press("Enter");
      assert.deepEqual(await win.emits("popup-action"), [], "nothing is chosen from the rows of another query");
      assert.equal(await win.emitted("popup-action"), entries.find((e) => e.l === "Revisar el contrato").key);
    });
  },

  "junk payloads show nothing and break nothing": async ({ browser, baseUrl }) => {
    await withWindow(browser, baseUrl, "popup", {}, async (win) => {
      for (const junk of [null, 3, "palette", { kind: "dialog" }, { kind: "menu", menu: "share" }]) await win.send("popup-open", junk);
      await win.send("update-progress", "junk");
      await win.send("popup-open", { kind: "palette", entries: [null, { key: "p0", l: "Nueva nota" }, { l: "sin clave" }] });
      await win.invoked("show_popup");
      assert.deepEqual(await rowLabels(win.page), ["Nueva nota"], "only the rows with a key show");
      await win.send("palette-rows", { query: 3, entries: [{ key: "p9", l: "Ajena" }] });
      await win.send("palette-rows", "junk");
      assert.deepEqual(await rowLabels(win.page), ["Nueva nota"], "rows that answer no query are not shown");
    });
  },
};
