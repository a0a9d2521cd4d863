// Builds the note editor's test page (editor.html) with Vite into a fresh temporary directory, and
// serves such a directory to a Playwright browser context. Shared by the end-to-end tests and
// bench/views-editor.mjs. The page is never part of the program's own assets.
import { existsSync, mkdtempSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, normalize, sep } from "node:path";
import { fileURLToPath } from "node:url";
import react from "@vitejs/plugin-react";
import { build } from "vite";

const here = dirname(fileURLToPath(import.meta.url));

/** The origin the page is served under (requests to it never leave the browser). */
export const HARNESS_ORIGIN = "http://editor.vindle.test";

/** Builds the page; the directory is removed when the process exits. */
export async function buildEditorHarness() {
  const outDir = mkdtempSync(join(tmpdir(), "vindle-editor-page-"));
  process.on("exit", () => rmSync(outDir, { recursive: true, force: true }));
  await build({
    configFile: false,
    root: here,
    base: "/",
    logLevel: "warn",
    plugins: [react()],
    build: { outDir, emptyOutDir: true, target: "es2021", rollupOptions: { input: join(here, "editor.html") } },
  });
  return outDir;
}

/** Answers every request to HARNESS_ORIGIN in `context` from the built directory. */
export async function serveEditorHarness(context, dir) {
  await context.route(HARNESS_ORIGIN + "/**", (route) => {
    const path = decodeURIComponent(new URL(route.request().url()).pathname);
    const file = normalize(join(dir, path === "/" ? "editor.html" : path));
    if (!file.startsWith(dir + sep) || !existsSync(file) || !statSync(file).isFile()) {
      return route.fulfill({ status: 404, body: "not found" });
    }
    return route.fulfill({ path: file });
  });
}
