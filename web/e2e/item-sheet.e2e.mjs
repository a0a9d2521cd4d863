// The item sheet in the panel, in Chromium with a seeded state and a stopped clock: its fields write
// the item at once and reach the saved state, subtasks are added, checked and removed, a routine's
// goal and week, the trash with its "Deshacer", and screenshots in both themes. The sheet is opened
// through the store, as an item's row in its list does.
import assert from "node:assert/strict";
import { DAY_MS, item, list, NOW, savedState, shoot, withPanel } from "./panelPage.mjs";

export const timeoutMs = 120_000;

const state = () =>
  savedState({
    lists: [list("l1", "Trabajo", "tareas", "violeta", 0), list("l2", "Hábitos", "rutinas", "verde", 1), list("l3", "Cobros", "cobros", "turquesa", 2)],
    items: [
      item("i1", "l1", "Preparar la presentación", {
        due: "2026-03-06",
        prio: 1,
        subs: [{ t: "Armar las diapositivas", done: true }, { t: "Ensayar", done: false }],
        files: [{ provider: "gdrive", name: "Guion", kind: "fileText", url: "https://docs.google.com/document/d/1" }],
        createdAt: NOW - 2 * DAY_MS,
      }),
      item("i2", "l2", "Tomar agua", {
        due: "2026-03-05", repeat: "Diaria", goal: 8, unit: "vasos", counts: { "2026-03-04": 8 }, log: ["2026-03-04"], nudge: 2,
      }),
      item("i3", "l3", "Factura de marzo", { due: "2026-03-10" }),
    ],
  });

// Polls a condition in real time: the page's clock stands still, CSS transitions do not.
async function until(check, what) {
  for (let i = 0; i < 50; i++) {
    if (await check()) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  assert.fail(`never: ${what}`);
}

async function openSheet(page, listId, itemId, title) {
  await page.evaluate(([l, i]) => window.vindle.openItem(l, i), [listId, itemId]);
  await page.getByRole("dialog", { name: `Detalle de ${title}` }).waitFor();
  // The dialog's name follows the title as it is edited.
  return page.locator(".sheet");
}

const itemNow = (page, id) => page.evaluate((i) => window.vindle.state().data.items[i], id);

export const tests = {
  "every field writes the item at once and the change is saved": ({ browser, baseUrl }) =>
    withPanel(browser, baseUrl, state(), { harness: true }, async ({ page, stored }) => {
      const sheet = await openSheet(page, "l1", "i1", "Preparar la presentación");
      assert.equal(await sheet.locator(".eyebrow").textContent(), "Trabajo");
      assert.deepEqual(await sheet.locator(".props > dt").allInnerTexts(), ["Estado", "Fecha", "Hora", "Prioridad", "Aviso", "Repetir"]);

      const title = sheet.getByLabel("Título", { exact: true });
      await title.fill("Preparar la demo");
      await title.press("End");
      await page.keyboard.type(" ");
      assert.equal((await itemNow(page, "i1")).title, "Preparar la demo ", "kept as typed, untrimmed");
      await sheet.getByRole("radio", { name: "Alta" }).click();
      await sheet.getByLabel("Hora").fill("16:30");
      await sheet.getByLabel("Fecha").fill("10/03/2026");
      await sheet.getByRole("combobox", { name: "Aviso" }).selectOption("1 hora antes");
      await sheet.getByRole("combobox", { name: "Repetir" }).selectOption("Semanal");
      await sheet.getByLabel("Descripción").fill("Para el jueves.\nLlevar el adaptador.");
      const want = {
        title: "Preparar la demo ", prio: 2, time: "16:30", due: "2026-03-10", remind: "1 hora antes", repeat: "Semanal",
        desc: "Para el jueves.\nLlevar el adaptador.",
      };
      assert.deepEqual(await itemNow(page, "i1"), { ...(await itemNow(page, "i1")), ...want });
      assert.equal(await page.getByRole("dialog", { name: "Detalle de Preparar la demo " }).count(), 1);

      const check = sheet.getByRole("button", { name: "Marcar como hecha" });
      await sheet.getByRole("radio", { name: "Hecho" }).click();
      assert.equal(await check.getAttribute("aria-pressed"), "true");
      await check.click();
      assert.equal(await sheet.getByRole("radio", { name: "Por hacer" }).getAttribute("aria-checked"), "true");

      await page.clock.runFor(300);
      const it = (await stored()).data.items.i1;
      assert.deepEqual({ ...it, ...want, done: false, status: "todo" }, it, "the saved state has every change");
      assert.ok(it.updatedAt > NOW - 1, "stamped");
      assert.match(await sheet.locator(".sheet-foot").innerText(), /^Creada hace 2 días · Los cambios se guardan solos/);
    }),

  "subtasks are added trimmed, checked and removed by position": ({ browser, baseUrl }) =>
    withPanel(browser, baseUrl, state(), { harness: true }, async ({ page }) => {
      const sheet = await openSheet(page, "l1", "i1", "Preparar la presentación");
      const add = sheet.getByLabel("Agregar subtarea");
      await add.fill("  Imprimir copias  ");
      await add.press("Enter");
      assert.equal(await add.inputValue(), "");
      await add.fill("   ");
      await add.press("Enter");
      assert.equal(await sheet.locator(".sec-h", { hasText: "Subtareas" }).locator(".count").innerText(), "1/3");

      await sheet.getByRole("button", { name: "Subtarea: Ensayar" }).click();
      await sheet.getByRole("button", { name: "Quitar Armar las diapositivas" }).click();
      assert.deepEqual((await itemNow(page, "i1")).subs, [
        { t: "Ensayar", done: true },
        { t: "Imprimir copias", done: false },
      ]);
      assert.deepEqual(await sheet.locator(".subs .row-title").allInnerTexts(), ["Ensayar", "Imprimir copias"]);
      assert.equal(await sheet.locator(".subs .row.is-done").count(), 1);
    }),

  "a routine's goal stays in range and its week logs past days only": ({ browser, baseUrl }) =>
    withPanel(browser, baseUrl, state(), { harness: true }, async ({ page }) => {
      const sheet = await openSheet(page, "l2", "i2", "Tomar agua");
      assert.deepEqual(await sheet.locator(".props > dt").allInnerTexts(), ["Estado", "Fecha", "Repetir", "Meta por día", "Aviso", "Esta semana"]);
      const goal = sheet.getByLabel("Meta por día");
      await goal.fill("900");
      assert.equal((await itemNow(page, "i2")).goal, 500);
      assert.equal(await goal.inputValue(), "500");
      await goal.fill("12");
      assert.equal((await itemNow(page, "i2")).goal, 12);

      const days = sheet.locator(".wk > button");
      assert.deepEqual(await days.evaluateAll((bs) => bs.map((b) => b.disabled)), [false, false, false, false, true, true, true]);
      assert.equal(await sheet.getByRole("button", { name: "miércoles" }).getAttribute("aria-pressed"), "true");
      assert.equal(await sheet.locator(".streak").innerText(), "1 días");
      await sheet.getByRole("button", { name: "martes" }).click();
      const it = await itemNow(page, "i2");
      assert.deepEqual(it.log, ["2026-03-04", "2026-03-03"]);
      assert.equal(it.counts["2026-03-03"], 12);
      assert.equal(await sheet.locator(".streak").innerText(), "2 días");
    }),

  "the trash closes the sheet and Deshacer brings the item back without reopening it": ({ browser, baseUrl }) =>
    withPanel(browser, baseUrl, state(), { harness: true }, async ({ page, stored }) => {
      const sheet = await openSheet(page, "l1", "i1", "Preparar la presentación");
      await sheet.getByRole("button", { name: "Mover a la papelera" }).click();
      assert.equal(await page.locator(".sheet").count(), 0);
      assert.equal((await itemNow(page, "i1")).deleted, true);
      const toast = page.locator(".toast", { hasText: "Movido a la papelera" });
      assert.match(await toast.innerText(), /Preparar la presentación/);
      await page.clock.runFor(300);
      assert.equal((await stored()).data.items.i1.deleted, true);

      await toast.getByRole("button", { name: "Deshacer" }).click();
      assert.equal(await toast.count(), 0);
      assert.equal((await itemNow(page, "i1")).deleted, false);
      assert.equal(await page.locator(".sheet").count(), 0, "the sheet stays closed");
      assert.equal(await page.evaluate(() => window.vindle.state().taskOpen), null);
      await page.clock.runFor(300);
      assert.equal((await stored()).data.items.i1.deleted, false);
    }),

  "an amount and a date typed as es-AR writes them are stored when the field is left; what is not read is kept": ({ browser, baseUrl }) =>
    withPanel(browser, baseUrl, state(), { harness: true }, async ({ page, stored }) => {
      const sheet = await openSheet(page, "l3", "i3", "Factura de marzo");
      const amount = sheet.getByLabel("Monto");
      const date = sheet.getByLabel("Fecha");
      await amount.fill("12.500,50");
      await amount.press("Tab");
      assert.equal((await itemNow(page, "i3")).amount, 12500.5);
      assert.equal(await amount.inputValue(), "12.500,50");
      await amount.fill("12.50.0");
      await amount.press("Tab");
      assert.deepEqual([(await itemNow(page, "i3")).amount, await amount.inputValue()], [12500.5, "12.500,50"]);
      assert.equal(await sheet.getByRole("alert").textContent(), "No entendimos el monto: escribilo como 12.500,50");
      await date.fill("");
      await page.keyboard.type("20/12");
      await date.press("Tab");
      assert.equal((await itemNow(page, "i3")).due, "2026-12-20");
      await date.fill("31/02");
      await date.press("Tab");
      assert.deepEqual([(await itemNow(page, "i3")).due, await date.inputValue()], ["2026-12-20", "20/12/2026"]);
      assert.deepEqual(await sheet.getByRole("alert").allInnerTexts(), [
        "No entendimos la fecha: escribila como 20/12/2026",
        "No entendimos el monto: escribilo como 12.500,50",
      ]);
      await page.keyboard.press("Escape");
      assert.deepEqual(await page.locator(".tiles .tile b").allInnerTexts(), ["$ 12.501", "$ 0"]);
      await page.clock.runFor(300);
      const saved = (await stored()).data.items.i3;
      assert.deepEqual([saved.amount, saved.due], [12500.5, "2026-12-20"]);
    }),

  "dates read day/month/year with a Spanish calendar in an English browser, and empty fields look empty": ({ browser, baseUrl, artefacts }) =>
    Promise.all(
      ["light", "dark"].map((mode) =>
        withPanel(browser, baseUrl, state(), { harness: true, colorScheme: mode, locale: "en-US" }, async ({ page }) => {
          const sheet = await openSheet(page, "l1", "i1", "Preparar la presentación");
          const date = sheet.getByLabel("Fecha");
          const time = sheet.getByLabel("Hora");
          assert.equal(await date.inputValue(), "06/03/2026");
          assert.deepEqual([await time.inputValue(), await time.getAttribute("placeholder")], ["", "hh:mm"]);
          const [value, placeholder] = await time.evaluate((el) => [getComputedStyle(el).color, getComputedStyle(el, "::placeholder").color]);
          assert.notEqual(placeholder, value, "an empty time is lighter than a value");
          await sheet.getByRole("button", { name: "Abrir calendario" }).click();
          const grid = sheet.getByRole("grid", { name: "marzo de 2026" });
          assert.deepEqual(await grid.locator("th").allInnerTexts(), ["lu", "ma", "mi", "ju", "vi", "sá", "do"]);
          assert.equal(await page.evaluate(() => document.activeElement?.getAttribute("aria-label")), "viernes 6 de marzo de 2026");
          await page.keyboard.press("ArrowRight");
          await page.keyboard.press("ArrowDown");
          await page.clock.runFor(300);
          await shoot(page, artefacts, `item-sheet-calendar-${mode}.png`);
          await page.keyboard.press("Enter");
          assert.equal(await date.inputValue(), "14/03/2026");
          assert.equal((await itemNow(page, "i1")).due, "2026-03-14");
          assert.equal(await grid.count(), 0);
        }),
      ),
    ),

  "a sheet over a board hides the board and its scrollbar; closing it shows them again": ({ browser, baseUrl, artefacts }) =>
    Promise.all(
      ["light", "dark"].map((mode) => {
        const wide = { ...state(), listMode: { l1: "board" } };
        wide.data.items = Object.fromEntries(
          ["todo", "doing", "done", "todo", "doing"].map((status, i) => [`b${i}`, item(`b${i}`, "l1", `Tarea ${i}`, { status, done: status === "done" })]),
        );
        wide.data.items.i1 = state().data.items.i1;
        return withPanel(browser, baseUrl, wide, { harness: true, colorScheme: mode, viewport: { width: 760, height: 640 } }, async ({ page }) => {
          await openSheet(page, "l1", "i1", "Preparar la presentación");
          const board = page.locator(".board");
          await until(() => board.evaluate((b) => !b.checkVisibility({ visibilityProperty: true })), "the board hides under the sheet");
          await shoot(page, artefacts, `board-sheet-${mode}.png`);
          await page.locator(".sheet").getByRole("button", { name: "Cerrar" }).click();
          await until(() => board.evaluate((b) => b.checkVisibility({ visibilityProperty: true })), "the board shows again");
          assert.ok(await board.evaluate((b) => b.scrollWidth > b.clientWidth), "the board scrolls sideways");
        });
      }),
    ),

  "the open sheet keeps the keyboard: Tab and Shift+Tab go round its controls, Escape gives it back to the list": ({ browser, baseUrl }) =>
    withPanel(browser, baseUrl, state(), { harness: true }, async ({ page }) => {
      await openSheet(page, "l1", "i1", "Preparar la presentación");
      const inSheet = () => page.evaluate(() => [!!document.activeElement?.closest(".sheet"), document.activeElement?.getAttribute("aria-label") ?? document.activeElement?.textContent]);
      assert.deepEqual(await inSheet(), [true, "Detalle de Preparar la presentación"], "the sheet takes the keyboard");
      for (const key of ["Shift+Tab", "Tab"]) {
        const seen = [];
        for (let i = 0; i < 60; i++) {
          await page.keyboard.press(key);
          const [inside, name] = await inSheet();
          assert.ok(inside, `${key} left the sheet for ${name}`);
          seen.push(name);
        }
        assert.ok(new Set(seen).size < seen.length, `${key} came round`);
      }
      await page.keyboard.press("Escape");
      assert.equal(await page.locator(".sheet").count(), 0);
      const reached = [];
      for (let i = 0; i < 30 && !reached.includes("Opciones de la lista"); i++) {
        await page.keyboard.press("Shift+Tab");
        reached.push(await page.evaluate(() => document.activeElement?.getAttribute("aria-label")));
      }
      assert.ok(reached.includes("Opciones de la lista"), `the list's options reached after closing: ${reached}`);
    }),

  "screenshots of an item sheet, light and dark": ({ browser, baseUrl, artefacts }) =>
    Promise.all(
      ["light", "dark"].map((mode) =>
        withPanel(browser, baseUrl, state(), { harness: true, colorScheme: mode }, async ({ page }) => {
          await openSheet(page, "l1", "i1", "Preparar la presentación");
          await page.clock.runFor(300);
          await shoot(page, artefacts, `item-sheet-${mode}.png`);
        }),
      ),
    ),
};
