// The panel's overlays in Chromium, in plain-browser mode (where the palette and quick capture are
// drawn in the panel itself): the search shortcut, Escape closing one overlay per press, the list
// modal making a list, quick capture storing a task, and a popover kept inside the window.
// Screenshots of the palette, the list modal, quick capture and the popover go to artefacts/.
import assert from "node:assert/strict";
import { seededState } from "./panel.e2e.mjs";
import { openPanel, shoot } from "./panelPage.mjs";

const open = (browser, baseUrl, options) => openPanel(browser, baseUrl, seededState(), options);

export const tests = {
  "Ctrl+K opens the palette; Escape closes the palette, then the modal": async ({ browser, baseUrl, artefacts }) => {
    const p = await open(browser, baseUrl);
    const { page } = p;
    await page.getByRole("button", { name: "Nueva lista" }).first().click();
    await page.getByRole("dialog", { name: "Nueva lista" }).waitFor();
    await page.keyboard.press("Control+k");
    const palette = page.getByRole("dialog", { name: "Buscar" });
    await palette.waitFor();
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute("aria-label")), "Buscar", "the search field has the focus");
    await page.keyboard.type("cafe");
    assert.deepEqual(await palette.getByRole("option").allTextContents(), ["Café en granoCompras"]);
    await shoot(page, artefacts, "panel-palette.png");
    await page.keyboard.press("Escape");
    await palette.waitFor({ state: "detached" });
    assert.equal(await page.getByRole("dialog", { name: "Nueva lista" }).count(), 1, "one Escape closed only the palette");
    await page.keyboard.press("Escape");
    await page.getByRole("dialog", { name: "Nueva lista" }).waitFor({ state: "detached" });
    await p.close();
  },

  "the list modal makes a list in a new folder and shows it": async ({ browser, baseUrl, artefacts }) => {
    for (const colorScheme of ["light", "dark"]) {
      const p = await open(browser, baseUrl, { colorScheme });
      const { page } = p;
      await page.getByRole("button", { name: "Nueva lista" }).first().click();
      const modal = page.getByRole("dialog", { name: "Nueva lista" });
      await modal.getByRole("button", { name: "Economía" }).click();
      await page.getByLabel("Nombre").fill("Viaje a Salta");
      await modal.getByRole("radio", { name: "Ícono plane" }).click();
      await modal.getByRole("radio", { name: "Color ambar" }).click();
      await modal.getByRole("button", { name: "+ Nueva carpeta" }).click();
      await page.getByLabel("Nombre de la carpeta").fill("Vacaciones");
      await page.getByLabel("Nombre de la carpeta").press("Enter");
      await modal.getByRole("button", { name: "Vacaciones" }).waitFor();
      await shoot(page, artefacts, `panel-list-modal-${colorScheme}.png`);
      await modal.getByRole("button", { name: "Crear lista" }).click();
      await modal.waitFor({ state: "detached" });
      await page.getByText("Lista «Viaje a Salta» creada").waitFor();
      await page.clock.runFor(400);
      const s = await p.stored();
      const made = Object.values(s.data.lists).find((l) => l.name === "Viaje a Salta");
      assert.ok(made, "the list was saved");
      assert.deepEqual([made.type, made.icon, made.color], ["economia", "plane", "ambar"]);
      assert.equal(s.data.folders[made.folderId].name, "Vacaciones");
      await p.close();
    }
  },

  "quick capture over the panel stores a task in the first task list": async ({ browser, baseUrl, artefacts }) => {
    const p = await open(browser, baseUrl);
    const { page } = p;
    await page.locator("#nav").click({ position: { x: 5, y: 300 } });
    await page.keyboard.press("Control+k");
    await page.keyboard.type("captura");
    await page.keyboard.press("Enter");
    const box = page.getByRole("dialog", { name: "Captura rápida" });
    await box.waitFor();
    await page.keyboard.type("Comprar pan");
    await shoot(page, artefacts, "panel-quick-capture.png");
    await page.keyboard.press("Enter");
    await box.waitFor({ state: "detached" });
    await page.getByText("Guardado en Tareas").waitFor();
    await page.clock.runFor(400);
    const s = await p.stored();
    const task = Object.values(s.data.items).find((i) => i.title === "Comprar pan");
    assert.deepEqual([task?.listId, task?.due], ["l1", "2026-03-05"]);
    await p.close();
  },

  "the add menu's Captura rápida fits on one line at every text size": async ({ browser, baseUrl, artefacts }) => {
    for (const textSize of ["s", "m", "l"]) {
      const p = await openPanel(browser, baseUrl, seededState({ settings: { textSize, shortcuts: { quick: "Ctrl+Alt+Shift+N" } } }));
      const { page } = p;
      await page.getByRole("button", { name: "Crear", exact: true }).click();
      const label = page.getByRole("menuitem", { name: /Captura rápida/ }).locator("span").first();
      const [height, lineHeight] = await label.evaluate((el) => [el.getBoundingClientRect().height, parseFloat(getComputedStyle(el).lineHeight) || 0]);
      const lines = await label.evaluate((el) => {
        const range = document.createRange();
        range.selectNodeContents(el);
        return new Set([...range.getClientRects()].map((r) => Math.round(r.top))).size;
      });
      assert.equal(lines, 1, `text size ${textSize}: "Captura rápida" spans ${lines} lines (${height} px, line ${lineHeight} px)`);
      const item = page.getByRole("menuitem", { name: /Captura rápida/ });
      const [labelEnd, keysStart, itemEnd, keysEnd] = await item.evaluate((el) => {
        const text = el.querySelector("span").getBoundingClientRect();
        const keys = el.querySelector(".pop-keys").getBoundingClientRect();
        return [text.left + el.querySelector("span").scrollWidth, keys.left, el.getBoundingClientRect().right, keys.right];
      });
      assert.ok(labelEnd <= keysStart && keysEnd <= itemEnd, `text size ${textSize}: the label or the keys do not fit (${labelEnd}, ${keysStart}, ${keysEnd}, ${itemEnd})`);
      if (textSize === "l") await shoot(page, artefacts, "panel-popover-add-text-l.png");
      await p.close();
    }
  },

  "a popover opened near the window's edge stays 8 px inside it": async ({ browser, baseUrl, artefacts }) => {
    const p = await open(browser, baseUrl, { viewport: { width: 900, height: 640 } });
    const { page } = p;
    await page.getByRole("button", { name: "Cuenta y sincronización" }).click();
    const menu = page.getByRole("menu");
    await menu.getByText("Lucía Fernández").waitFor();
    const box = await menu.boundingBox();
    assert.ok(box.x + box.width <= 900 - 8 + 0.5, `the menu ends at ${box.x + box.width}`);
    assert.ok(box.y >= 8 && box.y + box.height <= 640 - 8 + 0.5, `the menu spans ${box.y}…${box.y + box.height}`);
    await shoot(page, artefacts, "panel-popover-account.png");
    // The outside-press listener is armed once the opening press has finished (the page's clock is paused).
    await page.clock.runFor(10);
    await page.mouse.click(20, 20);
    await menu.waitFor({ state: "detached" });
    await p.close();
  },
};
