// The focus view in Chromium, in plain-browser mode with a seeded state and a clock that moves only
// when a test says so: a block and its break with their captions, ring and buttons, the notices
// the ticker raises, and a countdown entered as text. Screenshots go to artefacts/.
import assert from "node:assert/strict";
import { join } from "node:path";

import { MIN, NOW, item, list, savedState } from "./panelPage.mjs";

const RING = 2 * Math.PI * 52;
/** A little past a second's tick: long enough for the frame that draws it. */
const FRAMES = 100;

function seededState(theme, settings) {
  return savedState({
    lists: [list("l1", "Tareas", "tareas", "violeta")],
    items: [item("i1", "l1", "Escribir el informe"), item("i2", "l1", "Preparar la demo")],
    settings: { theme, ...settings },
  });
}

/** The panel on the focus view, its clock stopped at NOW; `settings` go into the seeded state. */
async function openFocus(browser, baseUrl, scheme = "light", settings = {}) {
  const context = await browser.newContext({ viewport: { width: 1100, height: 900 }, colorScheme: scheme });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e));
  await page.clock.install({ time: NOW - 1000 });
  await page.clock.pauseAt(NOW);
  await page.addInitScript((s) => localStorage.setItem("vindle:state", JSON.stringify(s)), seededState(scheme, settings));
  await page.goto(baseUrl);
  await page.locator(".nav-it", { hasText: "Enfoque" }).click();
  await page.locator(".fring").waitFor({ timeout: 10_000 });
  await page.evaluate(() => document.fonts.ready);
  const ring = page.locator(".fring");
  return {
    page,
    clock: () => ring.locator(".c b").innerText(),
    caption: () => ring.locator(".c small").innerText(),
    ringClass: () => ring.getAttribute("class"),
    /** The share of the ring's circle drawn, from 0 to 1. */
    drawn: async () => 1 - Number(await ring.locator(".arc").getAttribute("stroke-dashoffset")) / RING,
    buttons: () => page.locator(".tool-actions button").allInnerTexts(),
    toasts: () => page.locator(".toast .tt b").allInnerTexts(),
    async close() {
      assert.deepEqual(errors.map(String), [], "the page raised no error");
      await context.close();
    },
  };
}

/**
 * Lays out now what the fake clock's run changed. The installed clock holds the page's animation
 * frames, so nothing says when the renderer's own frame has run; reading a size lays out the same
 * dirty parts at once, in the trace as the frame would have.
 */
function layOutNow(page) {
  return page.evaluate(() => document.documentElement.getBoundingClientRect().height);
}

/**
 * Waits out the style transitions running now. They play on the page's own timeline, in real time,
 * which the fake clock does not hold: the pupils, for one, glide after the pointer of the last click
 * for 0.18 s.
 */
function transitionsDone(page) {
  return page.evaluate(() =>
    Promise.all(
      document
        .getAnimations()
        .filter((a) => a instanceof CSSTransition)
        .map((a) => a.finished.catch(() => undefined)), // a cancelled transition is done as well
    ),
  );
}

async function shoot(page, artefacts, name) {
  await page.mouse.move(0, 0);
  await page.locator("#detail").screenshot({ path: join(artefacts, name) });
}

export const tests = {
  "a block and its break: captions, ring, buttons and notices": async ({ browser, baseUrl, artefacts }) => {
    const f = await openFocus(browser, baseUrl);
    const { page } = f;
    assert.equal(await page.locator(".tool-h small").first().innerText(), "Bloques con descanso");
    await page.getByRole("radio", { name: "15 min" }).click();
    assert.equal(await page.getByRole("radio", { name: "15 min" }).getAttribute("aria-checked"), "true");
    assert.deepEqual([await f.clock(), await f.caption(), await f.drawn()], ["15:00", "Bloque 1 de 4", 1]);
    await page.getByLabel("Tarea del bloque").selectOption({ label: "Escribir el informe" });
    assert.deepEqual(await f.buttons(), ["Empezar"]);

    await page.getByRole("button", { name: "Empezar" }).click();
    assert.deepEqual(await f.buttons(), ["Pausar", "Terminar"]);
    assert.equal(await page.getByRole("radio", { name: "25 min" }).isDisabled(), true, "presets are locked while a block runs");
    await page.clock.runFor(5 * MIN + FRAMES);
    assert.equal(await f.clock(), "10:00");
    assert.ok(Math.abs((await f.drawn()) - 2 / 3) < 0.01, "two thirds of the ring are left");
    await shoot(page, artefacts, "focus-block-light.png");

    await page.clock.runFor(10 * MIN);
    assert.deepEqual(await f.toasts(), ["¡Terminó el bloque de enfoque!"]);
    assert.equal(await page.locator(".toast p").innerText(), "Escribir el informe · Ahora 5 min de descanso.");
    assert.deepEqual([await f.clock(), await f.caption(), await f.ringClass()], ["05:00", "Descanso", "fring brk"]);
    assert.deepEqual(await f.buttons(), ["Pausar", "Saltear descanso"]);
    assert.equal(await page.locator(".tool-h small").first().innerText(), "1 bloque hoy");
    assert.equal(await page.locator(".nav-it .ftime").innerText(), "05:00", "the nav's badge follows the break");
    await shoot(page, artefacts, "focus-break-light.png");

    await page.clock.runFor(5 * MIN);
    assert.deepEqual(await f.toasts(), ["Se terminó el descanso"]);
    assert.deepEqual([await f.clock(), await f.caption(), await f.ringClass()], ["15:00", "Bloque 2 de 4", "fring"]);
    assert.deepEqual(await f.buttons(), ["Empezar"]);
    await page.locator(".toast").getByRole("button", { name: "Empezar" }).click();
    assert.deepEqual(await f.buttons(), ["Pausar", "Terminar"]);
    await page.clock.runFor(2000 + FRAMES);
    assert.equal(await f.clock(), "14:58");
    await f.close();
  },

  "a second lays out each clock's own box, never the pane or the page": async ({ browser, baseUrl }) => {
    // The mascot held still, as the idle bench holds it: the clocks' second is then the only
    // timer in the traced moment, and any layout root outside the clocks' boxes is theirs.
    const f = await openFocus(browser, baseUrl, "light", { mascotAnim: false });
    const { page } = f;
    const entry = page.getByLabel("Nuevo temporizador");
    await entry.fill("Fideos 8 min");
    await entry.press("Enter");
    await page.getByRole("button", { name: "Empezar" }).click();
    // Back to the view, and up to just before the block's first second: the trace below holds it.
    // Each second changes the nav's badge, the ring and the countdown's row in the tick's task.
    await page.clock.runFor(500);
    await page.locator(".nav-it", { hasText: "Hoy" }).click();
    await page.locator(".nav-it", { hasText: "Enfoque" }).click();
    await page.locator(".fring").waitFor();
    await page.clock.runFor(500 - FRAMES / 2);
    await transitionsDone(page);
    await layOutNow(page);

    const box = (e) => {
      const r = e.getBoundingClientRect();
      return { x0: r.left, y0: r.top, x1: r.right, y1: r.bottom };
    };
    const clocks = await Promise.all([".fring", ".nav-it .ftime", ".tm .tm-v", ".tm .tm-bar"].map((s) => page.locator(s).evaluate(box)));
    // A layout root above a clock lays out, and repaints, the whole pane every second.
    const within = (r, b) => r.x0 >= b.x0 - 1 && r.y0 >= b.y0 - 1 && r.x1 <= b.x1 + 1 && r.y1 <= b.y1 + 1;
    const inside = (r) => clocks.some((b) => within(r, b));
    const before = await Promise.all([f.clock(), page.locator(".tm .tm-v").innerText()]);
    await browser.startTracing(page, { categories: ["devtools.timeline"] });
    await page.clock.runFor(FRAMES);
    await layOutNow(page);
    const trace = JSON.parse((await browser.stopTracing()).toString());
    const after = await Promise.all([f.clock(), page.locator(".tm .tm-v").innerText()]);
    assert.ok(after[0] !== before[0] && after[1] !== before[1], "the ring's and the countdown's clocks moved while traced");
    const roots = trace.traceEvents
      .filter((e) => e.name === "Layout")
      .flatMap((e) => e.args?.endData?.layoutRoots ?? [])
      .flatMap((root) => root.quads)
      .map((q) => ({ x0: Math.min(q[0], q[6]), y0: Math.min(q[1], q[3]), x1: Math.max(q[2], q[4]), y1: Math.max(q[5], q[7]) }));
    assert.ok(roots.length > 0, "the second was laid out");
    const outside = roots.filter((r) => !inside(r));
    assert.deepEqual(outside, [], `layout roots outside the clocks' boxes ${JSON.stringify(clocks)}`);
    await f.close();
  },

  "a countdown from the text «Fideos 8 min»": async ({ browser, baseUrl, artefacts }) => {
    const f = await openFocus(browser, baseUrl, "dark");
    const { page } = f;
    const entry = page.getByLabel("Nuevo temporizador");
    await entry.fill("Fideos");
    await entry.press("Enter");
    assert.deepEqual(await f.toasts(), ["Poné un nombre y los minutos"]);
    assert.equal(await entry.inputValue(), "Fideos", "a refused text stays");
    await entry.fill("Fideos 8 min");
    await entry.press("Enter");
    assert.equal(await entry.inputValue(), "");
    const row = page.locator(".tm", { hasText: "Fideos" });
    assert.deepEqual([await row.locator(".tm-txt small").innerText(), await row.locator(".tm-v").innerText()], ["de 8 min", "08:00"]);

    await page.clock.runFor(2 * MIN + FRAMES);
    assert.equal(await row.locator(".tm-v").innerText(), "06:00");
    const bar = parseFloat(await row.locator(".tm-bar i").evaluate((e) => e.style.width));
    assert.ok(Math.abs(bar - 75) < 0.1, `three quarters of the bar are left, not ${bar}%`);
    await page.getByRole("button", { name: "+5 min" }).click();
    await shoot(page, artefacts, "focus-timers-dark.png");

    await row.getByRole("button", { name: "Pausar" }).click();
    await page.clock.runFor(MIN);
    assert.deepEqual([await row.locator(".tm-txt small").innerText(), await row.locator(".tm-v").innerText()], ["En pausa", "06:00"]);
    await row.getByRole("button", { name: "Seguir" }).click();
    await page.clock.runFor(6 * MIN);
    assert.deepEqual(await f.toasts(), ["¡Fideos!"]);
    assert.deepEqual([await row.locator(".tm-txt small").innerText(), await row.locator(".tm-v").innerText()], ["¡Terminó!", "00:00"]);
    assert.equal(await row.getAttribute("class"), "tm done");
    assert.deepEqual(await row.locator("button").evaluateAll((bs) => bs.map((b) => b.getAttribute("aria-label"))), ["Quitar"]);
    await shoot(page, artefacts, "focus-timer-done-dark.png");
    await page.locator(".toast").getByRole("button", { name: "Listo" }).click();
    assert.equal(await row.count(), 0, "Listo removes the finished timer");
    assert.equal(await page.locator(".tm").count(), 1, "the other timer stays");
    await f.close();
  },
};
