// Benchmark: typing in the note editor with a 10,000-item data document against the same with an
// empty document, in Chromium, on the page that mounts the panel's note view on the application
// store (web/e2e/harness/editor.html). Two figures per document, each the median over every sample:
//   keystroke  from the key's keydown to the frame after it (the 400 ms save does not run between
//              these keystrokes, as in steady typing)
//   save       from the store's change by the body's write to the frame after it (one character
//              typed, then a pause past the 400 ms save)
// Prints both ratios (target for the keystroke: <= 1.2x). The documents alternate in rounds so that
// drift of the machine falls on both alike.
//   node bench/views-editor.mjs
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const web = resolve(dirname(fileURLToPath(import.meta.url)), "..", "web");
const { chromium } = await import(pathToFileURL(join(web, "node_modules", "playwright-core", "index.mjs")).href);
const { buildHarnessPages, HARNESS_ORIGIN, serveHarnessPages } = await import(
  pathToFileURL(join(web, "e2e", "harness", "build.mjs")).href
);

const BIG = 10_000;
const ROUNDS = 3;
const KEYSTROKES = 80; // per round and document
const SAVES = 6; // per round and document

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

async function measure(browser, dir, items) {
  const context = await browser.newContext({ viewport: { width: 520, height: 900 } });
  try {
    await serveHarnessPages(context, dir);
    const page = await context.newPage();
    await page.goto(`${HARNESS_ORIGIN}/editor.html?items=${items}`);
    await page.locator(".ProseMirror").getByText("Última parada").click();
    await page.keyboard.press("End");
    await page.evaluate(() => {
      window.__keys = [];
      document.addEventListener(
        "keydown",
        () => {
          const t0 = performance.now();
          requestAnimationFrame(() => setTimeout(() => window.__keys.push(performance.now() - t0)));
        },
        true,
      );
    });
    for (let i = 0; i < KEYSTROKES; i++) {
      await page.keyboard.type("abcdefghij"[i % 10]);
      await sleep(25);
    }
    await sleep(600);
    const keys = await page.evaluate(() => window.__keys);
    const savesBefore = await page.evaluate(() => window.harness.writeFrames.length);
    for (let i = 0; i < SAVES; i++) {
      await page.keyboard.type("x");
      await sleep(550);
    }
    const saves = await page.evaluate((n) => window.harness.writeFrames.slice(n), savesBefore);
    if (keys.length !== KEYSTROKES || saves.length !== SAVES) {
      throw new Error(`expected ${KEYSTROKES} keystrokes and ${SAVES} saves, got ${keys.length} and ${saves.length}`);
    }
    return { keys, saves };
  } finally {
    await context.close();
  }
}

const dir = await buildHarnessPages();
const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  headless: true,
  args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});
try {
  const samples = { 0: { keys: [], saves: [] }, [BIG]: { keys: [], saves: [] } };
  await measure(browser, dir, 0); // warm-up: browser start, fonts, code caches
  for (let r = 0; r < ROUNDS; r++) {
    for (const items of r % 2 ? [BIG, 0] : [0, BIG]) {
      const m = await measure(browser, dir, items);
      samples[items].keys.push(...m.keys);
      samples[items].saves.push(...m.saves);
    }
  }
  const fmt = (ms) => ms.toFixed(2) + " ms";
  for (const [what, key] of [["keystroke", "keys"], ["save", "saves"]]) {
    const small = median(samples[0][key]);
    const big = median(samples[BIG][key]);
    console.log(
      `note editor ${what} to next frame: ${BIG} items ${fmt(big)}, empty ${fmt(small)}, ` +
        `ratio ${(big / small).toFixed(2)}x (n=${samples[BIG][key].length} each)`,
    );
  }
  console.log("target: keystroke ratio <= 1.2x");
} finally {
  await browser.close();
}
