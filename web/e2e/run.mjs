// End-to-end runner: serves the built pages (web/dist) on 127.0.0.1 and runs every e2e/*.e2e.mjs
// against Debian's Chromium through playwright-core. It builds nothing unless web/dist is missing.
//
// Test modules export `tests`: an object of name -> async ({ browser, baseUrl, artefacts }) => void.
//   browser    a playwright Browser with a fresh profile (each test makes its own context and
//              closes it)
//   baseUrl    "http://127.0.0.1:PORT/" serving web/dist (index.html at "/")
//   artefacts  a directory (repository's artefacts/e2e/) for screenshots worth keeping
// A module may also export `timeoutMs` (default 60,000 per test).
//
//   node e2e/run.mjs [filter]   runs only tests whose "file › name" contains the filter text
import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, readdirSync, readFileSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { dirname, extname, join, normalize, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const here = dirname(fileURLToPath(import.meta.url));
const web = resolve(here, "..");
const dist = join(web, "dist");
const artefacts = resolve(web, "..", "artefacts", "e2e");
const filter = process.argv[2] ?? "";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json; charset=utf-8",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".ico": "image/x-icon",
  ".woff2": "font/woff2",
  ".woff": "font/woff",
  ".txt": "text/plain; charset=utf-8",
  ".map": "application/json; charset=utf-8",
};

function ensureBuilt() {
  if (existsSync(join(dist, "index.html"))) return;
  console.log("web/dist is missing: building it with vite");
  const r = spawnSync("npx", ["vite", "build"], { cwd: web, stdio: "inherit" });
  if (r.status !== 0) throw new Error("vite build failed");
}

function serve(root) {
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url ?? "/", "http://x").pathname);
    const file = normalize(join(root, path === "/" ? "index.html" : path));
    if (file !== root && !file.startsWith(root + sep)) {
      res.writeHead(403).end();
      return;
    }
    if (!existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404, { "content-type": "text/plain; charset=utf-8" }).end("not found");
      return;
    }
    res.writeHead(200, {
      "content-type": TYPES[extname(file).toLowerCase()] ?? "application/octet-stream",
      "cache-control": "no-store",
    });
    res.end(readFileSync(file));
  });
  return new Promise((ok) => server.listen(0, "127.0.0.1", () => ok(server)));
}

function withTimeout(promise, ms, what) {
  let timer;
  const limit = new Promise((_, fail) => {
    timer = setTimeout(() => fail(new Error(`${what}: no result after ${ms} ms`)), ms);
  });
  return Promise.race([promise, limit]).finally(() => clearTimeout(timer));
}

ensureBuilt();
mkdirSync(artefacts, { recursive: true });
const server = await serve(dist);
const baseUrl = `http://127.0.0.1:${server.address().port}/`;
// chromium.launch gives the browser a fresh profile directory of its own and removes it on close.
const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  headless: true,
  args: [
    "--headless",
    "--no-sandbox",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
  ],
});

let passed = 0;
let failed = 0;
try {
  const files = readdirSync(here).filter((f) => f.endsWith(".e2e.mjs")).sort();
  for (const f of files) {
    let mod;
    try {
      mod = await import(join(here, f));
    } catch (e) {
      failed++;
      console.log(`FAIL ${f} (does not load)\n${e?.stack ?? e}`);
      continue;
    }
    const timeoutMs = mod.timeoutMs ?? 60_000;
    for (const [name, fn] of Object.entries(mod.tests ?? {})) {
      const label = `${f} › ${name}`;
      if (filter && !label.includes(filter)) continue;
      try {
        await withTimeout(fn({ browser, baseUrl, artefacts }), timeoutMs, label);
        passed++;
        console.log(`ok   ${label}`);
      } catch (e) {
        failed++;
        console.log(`FAIL ${label}\n${e?.stack ?? e}`);
      }
    }
  }
} finally {
  await browser.close().catch(() => {});
  await new Promise((ok) => server.close(ok));
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
