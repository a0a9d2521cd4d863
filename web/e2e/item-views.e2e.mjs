// The Today view, a list and its status board in Chromium, on the real panel page in plain-browser
// mode with a seeded state and the clock stopped at Thursday 5 March 2026, 10:00: quick add, the
// board's drag and drop, and screenshots of all three in both themes.
import assert from "node:assert/strict";
import { join } from "node:path";
import { NOW, makeItem, makeList, openPanel, stateOf } from "./harness/panelState.mjs";

export const timeoutMs = 120_000;

const TODAY = "2026-03-05";

function seeded(options) {
  const lists = {
    l1: makeList("l1", "Tareas", "tareas", "listTodo", "violeta", 0),
    l2: makeList("l2", "Reuniones", "reuniones", "video", "azul", 1),
    l3: makeList("l3", "Cobros", "cobros", "receipt", "turquesa", 2),
    l4: makeList("l4", "Rutinas", "rutinas", "repeat", "verde", 3),
    l5: makeList("l5", "Comidas", "alimentacion", "utensils", "naranja", 4),
  };
  const routine = { repeat: "Diaria", goal: 1, unit: "", counts: {}, nudge: 0, due: "2026-03-01" };
  const items = {
    t1: makeItem("t1", "l1", "Enviar la propuesta", { due: TODAY, prio: 2, subs: [{ t: "Borrador", done: true }, { t: "Precios", done: false }] }),
    t2: makeItem("t2", "l1", "Revisar el contrato", { due: "2026-03-03", prio: 3 }),
    t3: makeItem("t3", "l1", "Ordenar el escritorio", { status: "doing" }),
    t4: makeItem("t4", "l1", "Comprar tinta", { due: "2026-03-09", time: "18:00" }),
    t5: makeItem("t5", "l1", "Pagar la luz", { due: "2026-03-04", done: true, status: "done" }),
    m1: makeItem("m1", "l2", "Daily con el equipo", { due: TODAY, time: "09:30", link: "https://meet.example.com/x", people: 6 }),
    m2: makeItem("m2", "l2", "Revisión de diseño", { due: TODAY, time: "15:00", people: 3 }),
    c1: makeItem("c1", "l3", "Factura de febrero", { due: TODAY, amount: 185000, client: "Estudio Sur" }),
    c2: makeItem("c2", "l3", "Honorarios", { due: "2026-03-02", amount: 42000, client: "Ana" }),
    r1: makeItem("r1", "l4", "Tomar agua", { ...routine, goal: 8, unit: "vasos", counts: { [TODAY]: 3 }, log: ["2026-03-03", "2026-03-04"] }),
    r2: makeItem("r2", "l4", "Leer", { ...routine, log: ["2026-03-02", "2026-03-03", "2026-03-04", TODAY] }),
    f1: makeItem("f1", "l5", "Almuerzo liviano", { due: TODAY, time: "13:00", meal: "Almuerzo" }),
  };
  return stateOf({ lists, items }, options);
}

async function shoot(page, artefacts, name) {
  await page.mouse.move(0, 0);
  await page.screenshot({ path: join(artefacts, name) });
}

/**
 * Drags with the mouse from a card to a column of the board. The board is wider than the detail
 * pane, so it is first scrolled to show a part of both; the press and the release land on those parts.
 */
async function drag(page, card, column) {
  const board = page.locator(".board");
  await board.evaluate((b, [from, to]) => {
    const left = b.getBoundingClientRect().left - b.scrollLeft;
    const mid = (x) => x.getBoundingClientRect().left - left + x.getBoundingClientRect().width / 2;
    b.scrollLeft = (mid(from) + mid(to)) / 2 - b.clientWidth / 2;
  }, [await card.elementHandle(), await column.elementHandle()]);
  const view = await board.boundingBox();
  const visible = async (loc) => {
    const r = await loc.boundingBox();
    const x0 = Math.max(r.x, view.x);
    const x1 = Math.min(r.x + r.width, view.x + view.width);
    return { x: (x0 + x1) / 2, y: r.y + Math.min(r.height / 2, 30) };
  };
  const a = await visible(card);
  const z = await visible(column);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(a.x + 8, a.y + 4, { steps: 2 });
  await page.mouse.move(z.x, z.y, { steps: 6 });
  await page.mouse.up();
}

const texts = (loc) => loc.evaluateAll((els) => els.map((e) => e.textContent));

export const tests = {
  "Today gathers the day from every list": async ({ browser, baseUrl }) => {
    const p = await openPanel(browser, baseUrl, seeded());
    const { page } = p;
    await page.locator(".greet", { hasText: "Buen día, Lucía" }).waitFor();
    assert.equal(await page.locator(".d-ttl .eyebrow").innerText(), "JUEVES, 5 DE MARZO");
    assert.deepEqual(await texts(page.locator(".sum .chip")), ["4 pendientes", "2 reuniones", "1 cobro vence hoy"]);
    assert.deepEqual(
      await texts(page.locator(".agenda > *")),
      ["09:30Daily con el equipoReuniones · Videollamada", "Ahora · 10:00", "13:00Almuerzo livianoComidas · Almuerzo", "15:00Revisión de diseñoReuniones"],
    );
    assert.equal(await page.locator(".ag.past").count(), 1);
    const todo = page.locator(".sec", { hasText: "Para hoy" });
    assert.deepEqual(await texts(todo.locator(".row-title")), ["Honorarios", "Revisar el contrato", "Enviar la propuesta", "Factura de febrero"]);
    assert.equal(await todo.locator(".row .chip.late").first().innerText(), "Vencido · lun, 2 mar");
    const routines = page.locator(".sec", { hasText: "Rutinas" });
    assert.equal(await routines.locator(".sec-h .count").innerText(), "1/2");
    assert.equal(await routines.locator(".habit-n").innerText(), "3/8 vasos");
    await p.close();
  },

  "a long Today draws its rows as they are scrolled to, and every one is reached": async ({ browser, baseUrl }) => {
    const lists = { l1: makeList("l1", "Tareas", "tareas", "listTodo", "violeta", 0) };
    const items = {};
    for (let i = 0; i < 200; i++) {
      const id = "t" + String(i).padStart(3, "0");
      items[id] = makeItem(id, "l1", "Tarea " + String(i).padStart(3, "0"), { due: "2026-03-04" });
    }
    const p = await openPanel(browser, baseUrl, stateOf({ lists, items }));
    const { page } = p;
    const todo = page.locator(".sec", { hasText: "Para hoy" });
    await todo.locator(".row").first().waitFor();
    assert.equal(await todo.locator(".sec-h .count").innerText(), "200");
    const drawn = await todo.locator(".row").count();
    assert.ok(drawn >= 10 && drawn < 60, `a screenful of rows is drawn at first, not ${drawn}`);
    const body = page.locator(".d-body");
    const height = await body.evaluate((b) => b.scrollHeight);
    assert.ok(height > 200 * 44, "the rows not drawn yet keep their room");

    // Scrolled to the end, the rows follow until the last one is drawn.
    for (let round = 0; round < 40 && (await todo.locator(".rows-rest").count()) > 0; round++) {
      await body.evaluate((b) => b.scrollTo(0, b.scrollHeight));
      await page.waitForTimeout(50);
    }
    assert.equal(await todo.locator(".row").count(), 200);
    assert.equal(await todo.locator(".row-title").last().innerText(), "Tarea 199");
    await page.getByRole("button", { name: "Marcar como hecha: Tarea 199" }).click();
    await page.locator(".sum .chip", { hasText: "199 pendientes" }).waitFor();
    await p.close();
  },

  "a long list and its board draw their rows as they are scrolled to; the palette opens an item deep in the list": async ({ browser, baseUrl }) => {
    const lists = { l1: makeList("l1", "Proyecto", "tareas", "listTodo", "violeta", 0) };
    const items = {};
    for (let i = 0; i < 300; i++) {
      const id = "t" + String(i).padStart(3, "0");
      items[id] = makeItem(id, "l1", "Paso " + String(i).padStart(3, "0"), { due: "2026-03-20" });
    }
    const p = await openPanel(browser, baseUrl, stateOf({ lists, items }));
    const { page } = p;
    await page.getByRole("button", { name: /^Proyecto/ }).first().click();
    const todo = page.locator(".sec", { hasText: "Por hacer" });
    await todo.locator(".row").first().waitFor();
    assert.equal(await todo.locator(".sec-h .count").innerText(), "300");
    const drawn = await todo.locator(".row").count();
    assert.ok(drawn >= 10 && drawn < 90, `a screenful of rows is drawn at first, not ${drawn}`);

    // The palette finds the 281st item and opens it: its row is drawn and brought into view under the sheet.
    await page.keyboard.press("Control+K");
    await page.getByRole("textbox", { name: "Buscar" }).fill("Paso 280");
    await page.keyboard.press("Enter");
    const row = page.locator('.row[data-item="t280"]');
    await row.waitFor({ state: "attached" });
    const inView = () => row.evaluate((r) => {
      const box = r.getBoundingClientRect();
      const pane = r.closest(".d-body").getBoundingClientRect();
      return box.top >= pane.top - 1 && box.bottom <= pane.bottom + 1;
    });
    assert.ok(await inView(), "the opened item's row is scrolled into view");

    // The board: a column of 300 cards draws a screenful, and the rest as it is scrolled to.
    await page.keyboard.press("Escape");
    await page.locator(".d-body").evaluate((b) => b.scrollTo(0, 0));
    await page.getByRole("radio", { name: "Vista de tablero" }).click();
    const column = page.locator(".col", { hasText: "Por hacer" });
    await column.locator(".kcard").first().waitFor();
    const cards = await column.locator(".kcard").count();
    assert.ok(cards < 90, `a board column draws a screenful at first, not ${cards}`);
    const body = page.locator(".d-body");
    for (let round = 0; round < 60 && (await column.locator(".rows-rest").count()) > 0; round++) {
      await body.evaluate((b) => b.scrollTo(0, b.scrollHeight));
      await page.waitForTimeout(50);
    }
    assert.equal(await column.locator(".kcard").count(), 300);
    await p.close();
  },

  "a list's section below a long one draws nothing until it is scrolled to, then every row": async ({ browser, baseUrl }) => {
    const lists = { l1: makeList("l1", "Proyecto", "tareas", "listTodo", "violeta", 0) };
    const items = {};
    for (let i = 0; i < 300; i++) {
      const id = "t" + String(i).padStart(3, "0");
      items[id] = makeItem(id, "l1", "Paso " + String(i).padStart(3, "0"), { due: "2026-03-20" });
    }
    for (let i = 0; i < 40; i++) {
      const id = "d" + String(i).padStart(3, "0");
      items[id] = makeItem(id, "l1", "Hecho " + String(i).padStart(3, "0"), { done: true, status: "done" });
    }
    const p = await openPanel(browser, baseUrl, stateOf({ lists, items }));
    const { page } = p;
    await page.getByRole("button", { name: /^Proyecto/ }).first().click();
    await page.locator(".sec", { hasText: "Por hacer" }).locator(".row").first().waitFor();
    const done = page.locator(".sec").filter({ has: page.locator(".sec-h > span", { hasText: /^Hecho$/ }) });
    assert.equal(await done.locator(".sec-h .count").innerText(), "40");
    await page.waitForTimeout(300);
    assert.equal(await done.locator(".row").count(), 0, "the section far below draws no row at opening");

    const body = page.locator(".d-body");
    for (let round = 0; round < 60 && (await done.locator(".rows-rest").count()) > 0; round++) {
      await body.evaluate((b) => b.scrollTo(0, b.scrollHeight));
      await page.waitForTimeout(50);
    }
    assert.equal(await done.locator(".row").count(), 40);
    assert.equal(await done.locator(".row-title").last().innerText(), "Hecho 039");
    await p.close();
  },

  "quick add puts a line in the chosen list, due today": async ({ browser, baseUrl }) => {
    const p = await openPanel(browser, baseUrl, seeded());
    const { page } = p;
    const input = page.getByRole("textbox", { name: "Agregar algo para hoy" });
    await page.getByRole("button", { name: "Agregar", exact: true }).click();
    assert.equal(await input.getAttribute("class"), "nudge", "a blank submit shakes the field");
    assert.ok(await input.evaluate((e) => e === document.activeElement), "and focuses it");
    await page.clock.runFor(600);
    assert.equal(await input.getAttribute("class"), null);

    await page.getByRole("combobox", { name: "Lista" }).selectOption({ label: "Cobros" });
    await input.fill("  Adelanto de marzo ");
    await input.press("Enter");
    await page.locator(".toast", { hasText: "Agregado a Cobros" }).waitFor();
    assert.equal(await input.inputValue(), "");
    await page.locator(".sec", { hasText: "Para hoy" }).getByText("Adelanto de marzo").waitFor();
    assert.deepEqual(await texts(page.locator(".sum .chip")), ["5 pendientes", "2 reuniones", "2 cobros vencen hoy"]);

    await page.clock.runFor(300);
    const added = Object.values((await p.stored()).data.items).find((it) => it.title === "Adelanto de marzo");
    assert.equal(added.listId, "l3");
    assert.equal(added.due, TODAY);
    assert.ok(added.createdAt >= NOW);
    await p.close();
  },

  "dragging a card to Hecho marks it done, and back clears it": async ({ browser, baseUrl }) => {
    const p = await openPanel(browser, baseUrl, seeded({ listMode: { l1: "board" } }));
    const { page } = p;
    await page.locator("#nav").getByText("Tareas", { exact: true }).click();
    const col = (name) => page.locator(".col", { has: page.locator(".col-h", { hasText: name }) });
    const card = (name) => page.locator(".kcard", { hasText: name });
    await col("Por hacer").locator(".kcard").first().waitFor();
    assert.deepEqual(await texts(page.locator(".col-h .count")), ["3", "1", "1"]);

    await drag(page, card("Enviar la propuesta"), col("Hecho"));
    await col("Hecho").locator(".kcard", { hasText: "Enviar la propuesta" }).waitFor();
    await page.clock.runFor(300);
    let it = (await p.stored()).data.items.t1;
    assert.deepEqual([it.status, it.done], ["done", true]);
    assert.ok(it.updatedAt > NOW - 86_400_000);
    assert.equal(await page.locator(".col.drop").count(), 0, "no column stays marked");

    await drag(page, card("Enviar la propuesta"), col("Por hacer"));
    await col("Por hacer").locator(".kcard", { hasText: "Enviar la propuesta" }).waitFor();
    await page.clock.runFor(300);
    it = (await p.stored()).data.items.t1;
    assert.deepEqual([it.status, it.done], ["todo", false]);
    assert.deepEqual(await texts(page.locator(".col-h .count")), ["3", "1", "1"]);
    await p.close();
  },

  "a card dropped on another column's cards or its add field moves there": async ({ browser, baseUrl }) => {
    const p = await openPanel(browser, baseUrl, seeded({ listMode: { l1: "board" } }));
    const { page } = p;
    await page.locator("#nav").getByText("Tareas", { exact: true }).click();
    const col = (name) => page.locator(".col", { has: page.locator(".col-h", { hasText: name }) });
    const card = (name) => page.locator(".kcard", { hasText: name });
    await col("Por hacer").locator(".kcard").first().waitFor();

    await drag(page, card("Enviar la propuesta"), card("Pagar la luz"));
    await col("Hecho").locator(".kcard", { hasText: "Enviar la propuesta" }).waitFor();
    await page.clock.runFor(300);
    let it = (await p.stored()).data.items.t1;
    assert.deepEqual([it.status, it.done], ["done", true]);

    await drag(page, card("Pagar la luz"), col("En curso").locator(".add-row"));
    await col("En curso").locator(".kcard", { hasText: "Pagar la luz" }).waitFor();
    await page.clock.runFor(300);
    it = (await p.stored()).data.items.t5;
    assert.deepEqual([it.status, it.done], ["doing", false]);
    assert.equal(await col("En curso").locator(".add-row input").inputValue(), "", "the add field took no text from the drop");
    assert.equal(await page.locator(".col.drop").count(), 0, "no column stays marked");
    await p.close();
  },

  "screenshots of Today, a list and a board in both themes": async ({ browser, baseUrl, artefacts }) => {
    for (const scheme of ["light", "dark"]) {
      const p = await openPanel(browser, baseUrl, seeded({ settings: { theme: scheme } }), { colorScheme: scheme });
      const { page } = p;
      await page.locator(".greet").waitFor();
      await shoot(page, artefacts, `today-${scheme}.png`);
      await page.locator("#nav").getByText("Tareas", { exact: true }).click();
      await page.locator(".sec", { hasText: "Por hacer" }).waitFor();
      await shoot(page, artefacts, `list-${scheme}.png`);
      await page.getByRole("radio", { name: "Vista de tablero" }).click();
      await page.locator(".board").waitFor();
      await shoot(page, artefacts, `board-${scheme}.png`);
      await p.close();
    }
  },
};
