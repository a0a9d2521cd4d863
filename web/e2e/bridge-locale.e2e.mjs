// The es-AR texts of dates and money are built from our own tables, so Chromium must write exactly
// what Node writes, in a zone without daylight saving and in one with it. The data modules are
// compiled once with the project's bundler and run in both engines.
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "vite";

const web = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const ZONES = ["America/Argentina/Buenos_Aires", "Europe/Madrid", "America/New_York"];

async function compileDataModules() {
  const dir = mkdtempSync(join(tmpdir(), "vindle-locale-"));
  try {
    const entry = join(dir, "entry.ts");
    writeFileSync(
      entry,
      `export * from ${JSON.stringify(join(web, "src/data/dates.ts"))};\n` +
        `export * from ${JSON.stringify(join(web, "src/data/money.ts"))};\n`,
    );
    await build({
      root: web,
      configFile: false,
      logLevel: "silent",
      build: { outDir: join(dir, "out"), minify: false, lib: { entry, formats: ["iife"], name: "VindleData", fileName: () => "data.js" } },
    });
    return readFileSync(join(dir, "out", "data.js"), "utf8");
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// Runs in both engines: `D` is the compiled module. Far-away days avoid "Hoy", "Mañana" and "Ayer",
// so the texts do not depend on the moment of the run.
function sample(D) {
  const out = [];
  let key = "2024-01-01";
  for (let i = 0; i < 1200; i++) {
    out.push([key, D.dayLabel(key), D.addDays(key, 1), D.dayKey(D.parseDayKey(key)), D.weekdayIndex(D.parseDayKey(key))]);
    key = D.addDays(key, 1);
  }
  for (const n of [0, -0, 0.5, -0.5, 1.5, -2.5, 999, 1000, 1234.5, -1234, 1234567, 98765432.1, 1e15, NaN, null]) out.push(["money", n, D.formatMoney(n)]);
  for (const s of [1, 59, 89, 90, 3570, 86400, 108000, 129600, 864000]) out.push(["rel", s, D.relativeTime(Date.now() - s * 1000)]);
  return out;
}

function inNode(code, zone) {
  const before = process.env.TZ;
  process.env.TZ = zone;
  try {
    const D = new Function(`${code}\nreturn VindleData;`)();
    return sample(D);
  } finally {
    if (before === undefined) delete process.env.TZ;
    else process.env.TZ = before;
  }
}

export const tests = {
  "dates and money read the same in Chromium as in Node": async ({ browser, baseUrl }) => {
    const code = await compileDataModules();
    for (const zone of ZONES) {
      const context = await browser.newContext({ timezoneId: zone, locale: "en-US" });
      try {
        const page = await context.newPage();
        await page.goto(baseUrl);
        await page.addScriptTag({ content: code });
        const browserSample = await page.evaluate(`(${sample.toString()})(VindleData)`);
        const nodeSample = inNode(code, zone);
        assert.deepEqual(browserSample, nodeSample, `texts in ${zone}`);
        assert.ok(nodeSample.some((row) => row[1] === "dom, 29 mar"), "labels come out in Spanish");
      } finally {
        await context.close();
      }
    }
  },
};
