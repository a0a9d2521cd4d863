// The notes view and the note editor in the panel, in Chromium with a seeded state and a stopped
// clock: the accent-blind search and the order of the list, the editor's code fetched apart from
// the list's, a new note from its button to its saved text, the last keystroke kept when the note
// is left at once, a synced change that leaving the note must not undo, and screenshots.
import assert from "node:assert/strict";
import { DAY_MS, list, NOW, note, savedState, shoot, withPanel } from "./panelPage.mjs";

export const timeoutMs = 120_000;

const BODY =
  "<h2>Para el viaje</h2><p>Reservar con tiempo y llevar el <strong>CAMIÓN</strong> al service.</p>" +
  '<ul data-type="taskList"><li data-checked="true" data-type="taskItem"><label><input type="checkbox" checked="checked"><span></span></label><div><p>Sacar pasajes</p></div></li></ul>' +
  "<p>Última parada</p>";

const state = () =>
  savedState({
    lists: [list("l1", "Casa", "tareas", "azul")],
    notes: [
      note("n1", "Canción para Sofi", "<p>La letra completa.</p>", { updatedAt: NOW - 3 * 3600_000, device: "mac" }),
      note("n2", "Lista del súper", "<p>Yerba, pan, queso.</p>", { pinned: true, updatedAt: NOW - 3 * DAY_MS }),
      note("n3", "Viaje", BODY, {
        updatedAt: NOW - 60_000,
        listId: "l1",
        files: [{ provider: "gdrive", name: "Itinerario", kind: "sheet", url: "https://docs.google.com/spreadsheets/d/1" }],
      }),
      note("n4", "", "", { updatedAt: NOW - 2 * DAY_MS }),
      note("gone", "Borrada", "<p>cancion</p>", { deleted: true }),
    ],
  });

const titles = (page) => page.locator(".note-card .nc-top b").allInnerTexts();

async function openNotes(page) {
  await page.locator(".nav-it", { hasText: "Notas" }).click();
  await page.locator(".notes, .empty").first().waitFor();
}

async function openNote(page, title) {
  await page.locator(".note-card", { hasText: title }).click();
  await page.locator(".ProseMirror").waitFor();
}

/** Puts the caret at the end of the note's last paragraph and types there. */
async function typeAtEnd(page, text) {
  await page.locator(".ProseMirror").getByText("Última parada").click();
  await page.keyboard.press("End");
  await page.keyboard.type(text);
}

export const tests = {
  "the list finds notes whatever their accents and case, pinned first": ({ browser, baseUrl }) =>
    withPanel(browser, baseUrl, state(), {}, async ({ page }) => {
      await openNotes(page);
      assert.equal(await page.locator("#detail .eyebrow").textContent(), "4 notas");
      assert.deepEqual(await titles(page), ["Lista del súper", "Viaje", "Canción para Sofi", "Sin título"]);
      const viaje = page.locator(".note-card", { hasText: "Viaje" });
      assert.equal(await viaje.locator(".nc-meta").textContent(), "hace 1 min · PC con WindowsCasa1");

      const search = page.getByRole("searchbox", { name: "Buscar en tus notas" });
      for (const [q, want] of [
        ["cancion", ["Canción para Sofi"]],
        ["CAMION", ["Viaje"]],
        // The title and the text are searched as one: title, a space, text.
        ["super yerba", ["Lista del súper"]],
        ["yerba super", []],
        ["súper", ["Lista del súper"]],
        [" ", ["Lista del súper", "Viaje", "Canción para Sofi", "Sin título"]],
      ]) {
        await search.fill(q);
        assert.deepEqual(await titles(page), want, `"${q}"`);
      }
      await search.fill("nada de esto");
      assert.equal(await page.locator(".empty b").innerText(), "No encontramos notas");

      // The query outlives leaving the view.
      await page.locator(".nav-it", { hasText: "Hoy" }).click();
      await openNotes(page);
      assert.equal(await search.inputValue(), "nada de esto");
    }),

  "the list needs none of the editor's code, which a note then loads": ({ browser, baseUrl }) =>
    withPanel(browser, baseUrl, state(), {}, async ({ page }) => {
      // The editor's code is whatever script holds the rich-text engine. It is refused while the
      // list is shown, so the list has to stand without it.
      const editorLoads = [];
      let refuse = true;
      await page.route(/\.js$/, async (route) => {
        const response = await route.fetch();
        const body = await response.text();
        if (!body.includes("ProseMirror")) return route.fulfill({ response, body });
        editorLoads.push(refuse ? "refused" : "served");
        return refuse ? route.abort() : route.fulfill({ response, body });
      });
      await page.reload();
      await page.locator("#nav").waitFor();
      assert.deepEqual(editorLoads, [], "the panel starts without it");

      await openNotes(page);
      await page.getByRole("searchbox", { name: "Buscar en tus notas" }).fill("viaje");
      assert.deepEqual(await titles(page), ["Viaje"]);
      assert.deepEqual(editorLoads, ["refused"], "the list only fetched it ahead of need");

      refuse = false;
      await openNote(page, "Viaje");
      assert.deepEqual(editorLoads, ["refused", "served"]);
      assert.match(await page.locator(".ProseMirror").innerText(), /Para el viaje/);
    }),

  "a new note gets its title focused, Enter moves to the body, and both are saved": ({ browser, baseUrl }) =>
    withPanel(browser, baseUrl, state(), {}, async ({ page, stored }) => {
      await openNotes(page);
      await page.locator(".d-head").getByRole("button", { name: "Nueva nota" }).click();
      const title = page.getByLabel("Título de la nota");
      await title.waitFor();
      await page.clock.runFor(100);
      assert.ok(await title.evaluate((el) => el === document.activeElement), "the title has the focus");
      await page.keyboard.type("Ideas");
      await page.keyboard.press("Enter");
      // The editor takes the focus on the next frame.
      await page.clock.runFor(20);
      assert.equal(await title.inputValue(), "Ideas");
      await page.keyboard.type("Primera línea");
      await page.locator(".save-state.saving", { hasText: "Guardando…" }).waitFor();
      await page.clock.runFor(400);
      await page.locator(".save-state:not(.saving)", { hasText: "Guardado" }).waitFor();
      await page.clock.runFor(300);
      const notes = Object.values((await stored()).data.notes).filter((n) => n.title === "Ideas");
      assert.equal(notes.length, 1);
      assert.equal(notes[0].html, "<p>Primera línea</p>");
    }),

  "a note left at once after typing keeps its last keystroke": ({ browser, baseUrl }) =>
    withPanel(browser, baseUrl, state(), {}, async ({ page, stored }) => {
      await openNotes(page);
      await openNote(page, "Viaje");
      await typeAtEnd(page, " y fin");
      // No time passes on the page's clock: the delayed save has not run when the note is left.
      await page.getByRole("button", { name: "Volver a Notas" }).click();
      await page.locator(".notes").waitFor();
      await page.clock.runFor(300);
      assert.ok((await stored()).data.notes.n3.html.endsWith("<p>Última parada y fin</p>"));
    }),

  "a body still waiting for its save is written when the page goes away": ({ browser, baseUrl }) =>
    withPanel(browser, baseUrl, state(), {}, async ({ page, stored }) => {
      await openNotes(page);
      await openNote(page, "Viaje");
      await typeAtEnd(page, " y vuelta");
      // The clock stands still: neither the 400 ms body save nor the 300 ms state save has run.
      await page.evaluate(() => window.dispatchEvent(new Event("pagehide")));
      assert.ok((await stored()).data.notes.n3.html.endsWith("<p>Última parada y vuelta</p>"));
      // The stored text is written at once; the label follows on the next render.
      await page.locator(".save-state:not(.saving)", { hasText: "Guardado" }).waitFor();
    }),

  "a synced change that came while the editor had focus stays when the note is left untouched": ({ browser, baseUrl }) =>
    withPanel(browser, baseUrl, state(), { harness: true }, async ({ page, stored }) => {
      await openNotes(page);
      await openNote(page, "Viaje");
      await page.locator(".ProseMirror").getByText("Última parada").click();
      await page.evaluate(() => window.vindle.syncNote("n3", { html: "<p>Cambiado en la Mac</p>" }));
      await page.clock.runFor(50);
      assert.match(await page.locator(".ProseMirror").innerText(), /Para el viaje/, "not shown while the editor has focus");

      await page.getByRole("button", { name: "Volver a Notas" }).click();
      await page.locator(".notes").waitFor();
      await page.clock.runFor(1000);
      assert.equal(await page.evaluate(() => window.vindle.state().data.notes.n3.html), "<p>Cambiado en la Mac</p>");
      assert.equal((await stored()).data.notes.n3.html, "<p>Cambiado en la Mac</p>");

      await openNote(page, "Viaje");
      assert.equal(await page.locator(".ProseMirror").innerText(), "Cambiado en la Mac");
    }),

  "screenshots of the notes list and a note, light and dark": ({ browser, baseUrl, artefacts }) =>
    Promise.all(
      ["light", "dark"].map((mode) =>
        withPanel(browser, baseUrl, state(), { colorScheme: mode }, async ({ page }) => {
          await openNotes(page);
          await shoot(page, artefacts, `notes-list-${mode}.png`);
          await openNote(page, "Viaje");
          await shoot(page, artefacts, `notes-editor-${mode}.png`);
        }),
      ),
    ),
};
