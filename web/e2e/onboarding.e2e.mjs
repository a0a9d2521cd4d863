// Onboarding in a plain browser, from an empty local storage: the welcome offers local use at once
// and explains that sign-in needs the installed program; local use runs the setup wizard, whose
// pickers write the settings, and its last step creates the chosen lists and opens the panel.
import assert from "node:assert/strict";

export const tests = {
  "the wizard by keyboard: each step starts on its first control and Enter, Enter walks it through": async ({ browser, baseUrl }) => {
    const context = await browser.newContext({ viewport: { width: 1100, height: 820 } });
    try {
      const page = await context.newPage();
      await page.goto(baseUrl);
      await page.getByRole("button", { name: "Usar sin cuenta (solo este equipo)" }).click();
      const wizard = page.getByRole("dialog", { name: "Configurar Vindle" });
      for (let step = 1; step <= 4; step++) {
        await wizard.getByText(`Paso ${step} de 4`).waitFor();
        await page.waitForFunction(() => !!document.activeElement?.closest(".wz-body"));
        await page.keyboard.press("Enter");
      }
      await page.waitForFunction(() => JSON.parse(localStorage.getItem("vindle:state") ?? "{}").stage === "app");
      const stored = JSON.parse(await page.evaluate(() => localStorage.getItem("vindle:state")));
      assert.equal(Object.keys(stored.data.lists).length, 6);
    } finally {
      await context.close();
    }
  },

  "a first start in the browser: welcome, local use, the wizard and the first lists": async ({ browser, baseUrl, artefacts }) => {
    const context = await browser.newContext({ viewport: { width: 1100, height: 820 } });
    try {
      const page = await context.newPage();
      const errors = [];
      page.on("pageerror", (e) => errors.push(String(e)));
      await page.goto(baseUrl);

      const welcome = page.getByRole("dialog", { name: "Bienvenida a Vindle" });
      await welcome.waitFor();
      await page.getByRole("button", { name: "Continuar con Google" }).click();
      assert.equal(
        await page.getByRole("alert").textContent(),
        "El inicio de sesión con Google funciona en la app instalada. En el navegador podés probar Vindle sin cuenta.",
      );
      await page.screenshot({ path: `${artefacts}/onboarding-welcome.png` });
      await page.getByRole("button", { name: "Usar sin cuenta (solo este equipo)" }).click();

      const wizard = page.getByRole("dialog", { name: "Configurar Vindle" });
      await wizard.getByText("Paso 1 de 4").waitFor();
      assert.equal(await page.locator(".mon").count(), 1, "the browser's one screen");
      await page.getByRole("radio", { name: "Izquierda" }).click();
      await page.getByRole("radio", { name: /Anclado/ }).click();
      await page.screenshot({ path: `${artefacts}/onboarding-step-1.png` });
      await page.getByRole("button", { name: "Siguiente" }).click();

      await wizard.getByText("Paso 2 de 4").waitFor();
      await page.getByRole("radio", { name: /Oscuro/ }).click();
      await page.getByLabel("Intensidad del vidrio").fill("0.8");
      await page.screenshot({ path: `${artefacts}/onboarding-step-2.png` });
      await page.getByRole("button", { name: "Siguiente" }).click();

      await wizard.getByText("Paso 3 de 4").waitFor();
      await page.screenshot({ path: `${artefacts}/onboarding-step-3.png` });
      await page.getByRole("button", { name: "Siguiente" }).click();

      await wizard.getByText("Paso 4 de 4").waitFor();
      await page.getByRole("button", { name: /Economía/ }).click();
      await page.screenshot({ path: `${artefacts}/onboarding-step-4.png` });
      await page.getByRole("button", { name: "Crear 5 listas y empezar" }).click();

      await page.locator("#nav").waitFor();
      await page.getByText("¡Listo! Vindle ya está en tu pantalla").waitFor();
      await page.waitForFunction(() => JSON.parse(localStorage.getItem("vindle:state") ?? "{}").stage === "app");
      const stored = JSON.parse(await page.evaluate(() => localStorage.getItem("vindle:state")));
      assert.equal(stored.stage, "app");
      assert.equal(stored.localOnly, true);
      assert.deepEqual(
        [stored.settings.side, stored.settings.mode, stored.settings.theme, stored.settings.glass],
        ["left", "docked", "dark", 0.8],
      );
      assert.deepEqual(
        Object.values(stored.data.lists).map((l) => l.name),
        ["Tareas", "Recordatorios", "Reuniones", "Rutinas", "Cobros"],
      );
      await page.screenshot({ path: `${artefacts}/onboarding-done.png` });
      assert.deepEqual(errors, [], "the page raised no error");
    } finally {
      await context.close();
    }
  },
};
