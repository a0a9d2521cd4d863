// The note editor in Chromium, mounted by its own test page (harness/editor.html) with the real
// component: the delayed save and the flush when the note is left, a synced change that must not be
// overwritten, link clicks through the host's opener, hostile synced HTML, the editor's code
// loading only with the editor, and screenshots in both themes.
import assert from "node:assert/strict";
import { join } from "node:path";
import { buildHarnessPages, HARNESS_ORIGIN, serveHarnessPages } from "./harness/build.mjs";

export const timeoutMs = 120_000;

let built;
const harnessDir = () => (built ??= buildHarnessPages());

// A stand-in for the program's host object that records every command.
const FAKE_HOST = `
  window.__calls = [];
  window.__VINDLE_HOST__ = {
    label: "main",
    invoke: (cmd, args) => { window.__calls.push([cmd, args]); return Promise.resolve(null); },
    listen: () => () => {},
    emit: () => Promise.resolve(),
    emitTo: () => Promise.resolve(),
    ready: () => {},
  };
`;

async function openPage(browser, { query = "", host = false } = {}) {
  const dir = await harnessDir();
  const context = await browser.newContext({ viewport: { width: 520, height: 900 } });
  await serveHarnessPages(context, dir);
  if (host) await context.addInitScript(FAKE_HOST);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e));
  await page.goto(`${HARNESS_ORIGIN}/editor.html${query}`);
  return { context, page, errors };
}

const editorText = (page) => page.locator(".ProseMirror").innerText();
const stored = (page) => page.evaluate(() => window.harness.note().html);
const writes = (page) => page.evaluate(() => window.harness.writes);

/** Puts the caret at the end of the note's last paragraph and types there. */
async function typeAtEnd(page, text) {
  await page.locator(".ProseMirror").getByText("Última parada").click();
  await page.keyboard.press("End");
  await page.keyboard.type(text);
}

async function withPage(browser, options, body) {
  const { context, page, errors } = await openPage(browser, options);
  try {
    await body(page, context);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
}

export const tests = {
  "a note left within 400 ms of the last keystroke keeps it": (ctx) =>
    withPage(ctx.browser, {}, async (page) => {
      await typeAtEnd(page, " y fin");
      await page.getByRole("button", { name: "Volver a Notas" }).click();
      await page.getByRole("button", { name: "Abrir la nota" }).waitFor();

      const w = await writes(page);
      const leftAt = await page.evaluate(() => window.harness.leftAt);
      assert.equal(w.length, 1, "one write, made on the way out");
      assert.ok(w[0].at >= leftAt, "written when the note was left, not by the timer");
      assert.ok(w[0].patch.html.endsWith("<p>Última parada y fin</p>"), w[0].patch.html);
      assert.equal(await stored(page), w[0].patch.html);
    }),

  "the body is saved 400 ms after the last keystroke, with its saving state": (ctx) =>
    withPage(ctx.browser, {}, async (page) => {
      await typeAtEnd(page, "!");
      await page.locator(".save-state.saving", { hasText: "Guardando…" }).waitFor();
      await page.locator(".save-state:not(.saving)", { hasText: "Guardado" }).waitFor();
      assert.ok((await stored(page)).endsWith("<p>Última parada!</p>"));
      assert.equal((await writes(page)).length, 1);
    }),

  "a synced change that arrived while the editor had focus survives leaving without typing": (ctx) =>
    withPage(ctx.browser, {}, async (page) => {
      await page.locator(".ProseMirror").getByText("Última parada").click();
      await page.evaluate(() => window.harness.sync("<p>Cambiado en la Mac</p>"));
      await page.waitForTimeout(50);
      assert.match(await editorText(page), /Viaje a Córdoba/, "not shown while the editor has focus");

      await page.getByRole("button", { name: "Volver a Notas" }).click();
      await page.getByRole("button", { name: "Abrir la nota" }).waitFor();
      await page.waitForTimeout(500);
      assert.equal(await stored(page), "<p>Cambiado en la Mac</p>");
      assert.deepEqual(await writes(page), []);

      await page.getByRole("button", { name: "Abrir la nota" }).click();
      assert.equal(await editorText(page), "Cambiado en la Mac");
    }),

  "Ctrl-click on a link opens it through the host; a plain click does not": (ctx) =>
    withPage(ctx.browser, { host: true }, async (page, context) => {
      const link = page.locator(".ProseMirror a", { hasText: "ver reservas" });
      await link.click();
      await page.waitForTimeout(100);
      assert.deepEqual(await page.evaluate(() => window.__calls), []);

      await link.click({ modifiers: ["Control"] });
      await page.waitForFunction(() => window.__calls.length > 0);
      assert.deepEqual(await page.evaluate(() => window.__calls), [["opener.open_url", { url: "https://ejemplo.org/reservas" }]]);
      assert.equal(context.pages().length, 1);
      assert.ok(page.url().startsWith(HARNESS_ORIGIN + "/editor.html"));
    }),

  "hostile synced HTML runs nothing and keeps no handler or unsafe link": (ctx) =>
    withPage(ctx.browser, { host: true }, async (page) => {
      await page.evaluate(() =>
        window.harness.sync(
          '<p>hola</p><script>window.__pwned = "script"</script>' +
            '<img src="/nada.png" onerror="window.__pwned = \'img\'">' +
            '<iframe srcdoc="<script>parent.__pwned = \'frame\'</script>"></iframe>' +
            '<svg onload="window.__pwned = \'svg\'"></svg>' +
            '<p onclick="window.__pwned = \'click\'" style="position:fixed;inset:0">' +
            '<a href="javascript:window.__pwned = \'link\'">trampa</a></p>',
        ),
      );
      await page.locator(".ProseMirror", { hasText: "trampa" }).waitFor();
      await page.waitForTimeout(300);
      await page.locator(".ProseMirror").getByText("trampa").click({ modifiers: ["Control"] });
      await page.locator(".ProseMirror").getByText("trampa").click();
      await page.waitForTimeout(200);
      assert.equal(await page.evaluate(() => window.__pwned), undefined);
      assert.deepEqual(await page.evaluate(() => window.__calls), []);
      const dom = await page.locator(".ProseMirror").innerHTML();
      assert.doesNotMatch(dom, /<(script|img|iframe|svg)|\son\w+=|javascript:|style=/i, dom);
    }),

  "the editor's code loads only when a note is opened": (ctx) =>
    withPage(ctx.browser, { query: "?closed=1" }, async (page) => {
      const scripts = [];
      page.on("response", async (r) => {
        if (r.request().resourceType() === "script") scripts.push({ url: r.url(), body: await r.text() });
      });
      await page.reload();
      await page.getByRole("button", { name: "Abrir la nota" }).waitFor();
      await page.waitForTimeout(200);
      assert.ok(scripts.length > 0);
      assert.ok(!scripts.some((s) => s.body.includes("ProseMirror")), "no editor code before a note opens");

      const before = scripts.length;
      await page.getByRole("button", { name: "Abrir la nota" }).click();
      await page.locator(".ProseMirror").waitFor();
      assert.ok(scripts.slice(before).some((s) => s.body.includes("ProseMirror")), "the editor's chunk arrives with the editor");
    }),

  "the panel page loads none of the editor's code": async ({ browser, baseUrl }) => {
    const context = await browser.newContext();
    try {
      const page = await context.newPage();
      const bodies = [];
      page.on("response", async (r) => {
        if (r.request().resourceType() === "script") bodies.push(await r.text());
      });
      await page.goto(baseUrl);
      await page.waitForLoadState("networkidle");
      assert.ok(bodies.length > 0);
      assert.ok(!bodies.some((b) => b.includes("ProseMirror")));
    } finally {
      await context.close();
    }
  },

  "screenshots of the note editor, light and dark": (ctx) =>
    Promise.all(
      ["light", "dark"].map((mode) =>
        withPage(ctx.browser, { query: `?mode=${mode}` }, async (page) => {
          await page.locator(".ProseMirror").waitFor();
          await page.evaluate(() => document.fonts.ready);
          await page.screenshot({ path: join(ctx.artefacts, `note-editor-${mode}.png`) });
        }),
      ),
    ),
};
