// The island, toasts and quick-capture pages in Chromium, inside a stand-in for the program (and
// quick capture also in a plain browser): each shows what the panel's event brings, sizes its
// window with its command and answers with its events. Screenshots go to artefacts/.
import assert from "node:assert/strict";
import { drawnBoxes, measure, withWindow } from "./floatingHost.mjs";

const ISLAND_MARGIN = { side: 16, top: 0, below: 28 + 8 };
const TOASTS_MARGIN = { side: 22, top: 22, below: 22 };

const TOASTS = [
  { id: "t1", title: "«Compras» está en la papelera", body: "La podés restaurar desde Ajustes › Datos.", actions: ["Deshacer", "Ver papelera"] },
  { id: "t2", title: "Nota guardada" },
];

const island = (over = {}) => ({
  mood: "concentrado", right: "18:30", ticking: true, brk: false, open: false, show: true, dark: false, os: "win",
  monitor: 1, glass: 0.7, tone: "", still: true, toasts: [], ...over,
});

export const tests = {
  "island: copies the panel's look, sizes its window around the pill and answers pointing and clicks": async ({ browser, baseUrl, artefacts }) => {
    await withWindow(browser, baseUrl, "island", {}, async (win) => {
      const { page } = win;
      await win.emitted("island-ready");
      assert.ok((await win.indexOf({ kind: "listen", event: "island-update" })) < (await win.indexOf({ kind: "emit", event: "island-ready" })),
        "the island listens before it asks for a model");
      await win.send("island-update", island({ tone: "40, 30, 60" }));
      const shown = await win.invoked("show_island");
      const box = await measure(page, ".iw-box");
      const size = { width: Math.ceil(box.width) + 32, height: Math.ceil(box.height) + 28 + 8 };
      // The window shows and takes the pointer only on the pill: its margins lie over the panel.
      const drawn = await drawnBoxes(page, ".iw-box", ".island-pill", { x: 16, y: 0 }, size, ISLAND_MARGIN);
      assert.deepEqual(shown, { ...size, monitor: 1, drawn });
      const look = await page.evaluate(() => {
        const r = document.documentElement;
        return [r.dataset.mode, r.dataset.still, r.style.getPropertyValue("--glass-a"), r.style.getPropertyValue("--g-tone")];
      });
      assert.deepEqual(look, ["light", "true", "0.7", "40, 30, 60"]);
      const pill = page.getByRole("button", { name: "Abrir Vindle" });
      assert.equal(await page.locator(".ip-r").getAttribute("class"), "ip-r tick");
      assert.equal(await page.locator(".ip-r").textContent(), "18:30");

      await pill.hover();
      assert.deepEqual(await win.emitted("island-open"), { focus: false });
      await page.mouse.move(2, 2);
      await win.emitted("island-leave");
      await pill.click();
      assert.deepEqual(await win.emitted("island-open", 3), { focus: true });

      await win.send("island-update", island({ show: false, tone: "" }));
      await win.invoked("hide_island");
      await page.locator(".iw-root").waitFor({ state: "detached" });
      assert.equal(await page.evaluate(() => document.documentElement.style.getPropertyValue("--g-tone")), "", "an empty tone gives the theme's own back");
    });
  },

  "island: a toast under the pill answers its buttons; light and dark": async ({ browser, baseUrl, artefacts }) => {
    for (const dark of [false, true]) {
      await withWindow(browser, baseUrl, "island", {}, async (win) => {
        const { page } = win;
        await win.send("island-update", island({ dark, mood: "contento", right: "Hoy · 3", ticking: false, toasts: TOASTS }));
        const size = await win.invoked("show_island");
        await page.locator(".iw-toasts .toast").nth(1).waitFor();
        const box = await measure(page, ".iw-box");
        const window = { width: Math.ceil(box.width) + 32, height: Math.ceil(box.height) + 36 };
        const drawn = await drawnBoxes(page, ".iw-box", ".island-pill, .toast", { x: 16, y: 0 }, window, ISLAND_MARGIN);
        assert.equal(drawn.length, 3, "the pill and each toast");
        assert.deepEqual(size, { ...window, monitor: 1, drawn });
        assert.equal(box.width, 380, "the toasts under the pill are 380 wide");
        assert.equal(await page.locator(".iw-toasts .toast .vdl.m-aviso").count(), 2, "each toast leads with the mascot's warning face");
        const buttons = page.locator(".iw-toasts .toast").first().locator(".ta button");
        assert.deepEqual(await buttons.evaluateAll((bs) => bs.map((b) => b.className)), ["btn sm primary", "btn sm"]);
        assert.equal(await page.locator(".iw-toasts .toast").nth(1).locator(".ta, p").count(), 0, "a toast without text or actions shows its title only");
        await win.shoot(artefacts, `island-toast-${dark ? "dark" : "light"}.png`, size);
        await buttons.nth(1).click();
        assert.deepEqual(await win.emitted("toast-action"), { id: "t1", k: 1 });
        await page.getByRole("button", { name: "Descartar" }).nth(1).click();
        assert.equal(await win.emitted("toast-dismiss"), "t2");
      });
    }
  },

  "island on the Mac look: the pill wraps the notch and the window is 8 px shorter": async ({ browser, baseUrl, artefacts }) => {
    await withWindow(browser, baseUrl, "island", {}, async (win) => {
      await win.send("island-update", island({ os: "mac", dark: true }));
      const size = await win.invoked("show_island");
      const box = await measure(win.page, ".iw-box");
      assert.equal(size.height, Math.ceil(box.height) + 28);
      assert.equal(await win.page.locator(".island-pill.mac .notch-gap").count(), 1);
      assert.ok(box.width >= 340);
      await win.shoot(artefacts, "island-mac.png", size);
    });
  },

  "toasts window: shows the stack beside the panel, answers its buttons, hides when empty": async ({ browser, baseUrl, artefacts }) => {
    for (const dark of [false, true]) {
      await withWindow(browser, baseUrl, "toasts", {}, async (win) => {
        const { page } = win;
        await win.emitted("toasts-ready");
        await win.send("toasts-update", { dark, side: "left", toasts: TOASTS });
        const args = await win.invoked("show_toasts");
        const stack = await measure(page, ".tw-root > .toasts");
        const size = { width: 340 + 44, height: Math.ceil(stack.height) + 44 };
        const drawn = await drawnBoxes(page, ".tw-root > .toasts", ".toast", { x: 22, y: 22 }, size, TOASTS_MARGIN);
        assert.equal(drawn.length, 2, "each toast, the gap between them left out");
        assert.deepEqual(args, { ...size, pad: 22, side: "left", drawn });
        assert.equal(await page.evaluate(() => document.documentElement.dataset.mode), dark ? "dark" : "light");
        assert.equal(await page.locator(".toast img").count(), 2, "each toast leads with the program's icon");
        await win.shoot(artefacts, `toasts-window-${dark ? "dark" : "light"}.png`, args);
        await page.getByRole("button", { name: "Deshacer" }).click();
        assert.deepEqual(await win.emitted("toast-action"), { id: "t1", k: 0 });
        await page.getByRole("button", { name: "Descartar" }).first().click();
        assert.equal(await win.emitted("toast-dismiss"), "t1");

        await win.send("toasts-update", { dark, side: "right", toasts: [TOASTS[1]] });
        const smaller = await win.invoked("show_toasts", 2);
        assert.ok(smaller.height < args.height);
        assert.equal(smaller.side, "right");
        await win.send("toasts-update", { dark, side: "right", toasts: [] });
        await win.invoked("hide_toasts");
        await page.locator(".tw-root").waitFor({ state: "detached" });
      });
    }
  },

  "quick capture: a task goes to the chosen list with Enter, then the window hides": async ({ browser, baseUrl, artefacts }) => {
    await withWindow(browser, baseUrl, "quick", { viewport: { width: 580, height: 132 } }, async (win) => {
      const { page } = win;
      const lists = [{ id: "l1", name: "Tareas" }, { id: "l2", name: "Trabajo" }];
      await win.send("quick-open", { lists, listId: "l1", shortcut: "Ctrl+Alt+N", dark: false });
      const field = page.getByRole("textbox", { name: "Captura rápida" });
      await page.waitForFunction(() => document.activeElement?.getAttribute("aria-label") === "Captura rápida");
      assert.equal(await field.getAttribute("placeholder"), "¿Qué tenés que hacer?");
      assert.equal(await page.getByRole("combobox", { name: "Lista" }).inputValue(), "l1");
      await page.keyboard.type("Llamar a Juan por el presupuesto");
      await win.shoot(artefacts, "quick-task-light.png");
      await page.getByRole("combobox", { name: "Lista" }).selectOption("l2");
      await field.press("Enter");
      assert.deepEqual(await win.emitted("quick-capture"), { kind: "task", text: "Llamar a Juan por el presupuesto", listId: "l2" });
      await win.invoked("hide_quick_window");
      assert.ok((await win.indexOf({ kind: "emit", event: "quick-capture" })) < (await win.indexOf({ kind: "invoke", cmd: "hide_quick_window" })));
      assert.equal(await field.inputValue(), "");

      // Opening again starts over; blank text does nothing; Escape hides without storing.
      await win.send("quick-open", { lists, listId: "l1", shortcut: "Ctrl+Alt+N" });
      assert.equal(await page.getByRole("combobox", { name: "Lista" }).inputValue(), "l1");
      await field.fill("   ");
      await field.press("Enter");
      await page.waitForTimeout(100);
      assert.equal((await win.emits("quick-capture")).length, 1);
      assert.equal((await win.invokes("hide_quick_window")).length, 1, "the window stays");
      await field.fill("a medias");
      await field.press("Escape");
      await win.invoked("hide_quick_window", 2);
      assert.equal(await field.inputValue(), "");
      assert.equal((await win.emits("quick-capture")).length, 1, "Escape stores nothing");
    });
  },

  "quick capture: without lists it opens as a note; dark follows the panel": async ({ browser, baseUrl, artefacts }) => {
    await withWindow(browser, baseUrl, "quick", { viewport: { width: 580, height: 132 } }, async (win) => {
      const { page } = win;
      await win.send("quick-open", { lists: [], listId: null, shortcut: "Ctrl+Shift+Q", dark: true });
      const field = page.getByRole("textbox", { name: "Captura rápida" });
      await page.waitForFunction(() => document.activeElement?.getAttribute("aria-label") === "Captura rápida");
      assert.equal(await field.getAttribute("placeholder"), "Escribí una nota rápida");
      assert.equal(await page.getByRole("combobox").count(), 0);
      assert.ok(await page.getByText("Se abre con Ctrl + Shift + Q desde cualquier app").isVisible());
      assert.equal(await page.evaluate(() => document.documentElement.dataset.mode), "dark");
      await page.keyboard.type("Idea: <b>lanzamiento</b> & prensa");
      await win.shoot(artefacts, "quick-note-dark.png");
      await field.press("Enter");
      assert.deepEqual(await win.emitted("quick-capture"), { kind: "note", text: "Idea: <b>lanzamiento</b> & prensa", listId: null });
      await win.invoked("hide_quick_window");
    });
  },

  "quick capture: a capture the panel did not get stays in the box and says so": async ({ browser, baseUrl }) => {
    await withWindow(browser, baseUrl, "quick", { viewport: { width: 580, height: 132 } }, async (win) => {
      const { page } = win;
      await win.send("quick-open", { lists: [{ id: "l1", name: "Tareas" }], listId: "l1", shortcut: "Ctrl+Alt+N" });
      await page.evaluate(() => window.__failEmit("quick-capture"));
      const field = page.getByRole("textbox", { name: "Captura rápida" });
      await field.fill("No perder esto");
      await field.press("Enter");
      await page.getByRole("alert").filter({ hasText: "No se pudo guardar. Probá de nuevo." }).waitFor();
      assert.equal(await field.inputValue(), "No perder esto");
      assert.deepEqual(await win.invokes("hide_quick_window"), [], "the window stays open");
    });
  },

  "quick capture in a plain browser: the box is drawn and waits": async ({ browser, baseUrl, artefacts }) => {
    await withWindow(browser, baseUrl, "quick", { host: false, colorScheme: "dark" }, async (win) => {
      const { page } = win;
      const field = page.getByRole("textbox", { name: "Captura rápida" });
      await field.waitFor();
      assert.equal(await page.evaluate(() => document.activeElement?.getAttribute("aria-label")), "Captura rápida");
      assert.equal(await field.getAttribute("placeholder"), "¿Qué tenés que hacer?");
      await page.keyboard.type("Comprar pan");
      await field.press("Enter");
      await page.waitForFunction(() => document.querySelector("input")?.value === "");
      await win.shoot(artefacts, "quick-browser-dark.png");
    });
  },

  "each window loads only its own root's code": async ({ browser, baseUrl }) => {
    const roots = { "": "MainPanel", popup: "PopupWindow", island: "IslandWindow", toasts: "ToastsWindow", quick: "QuickCapture" };
    for (const [w, own] of Object.entries(roots)) {
      const context = await browser.newContext();
      try {
        const page = await context.newPage();
        const scripts = [];
        page.on("request", (r) => {
          if (r.resourceType() === "script") scripts.push(new URL(r.url()).pathname.split("/").pop());
        });
        await page.goto(`${baseUrl}index.html${w ? `?w=${w}` : ""}`, { waitUntil: "networkidle" });
        const loaded = Object.values(roots).filter((name) => scripts.some((s) => s.startsWith(`${name}-`)));
        assert.deepEqual(loaded, [own], `the roots whose code ?w=${w} loads`);
      } finally {
        await context.close();
      }
    }
  },
};
