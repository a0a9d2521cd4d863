// Builds the test pages of this directory with Vite into a fresh temporary directory, and serves
// such a directory to a Playwright browser context. Shared by the end-to-end tests and
// bench/views-editor.mjs. The pages are never part of the program's own assets:
//   editor.html  the note editor alone, on the application store (editor.tsx)
//   panel.html   the whole panel page, with the store reachable from the test (panel.tsx)
import { existsSync, mkdtempSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, normalize, sep } from "node:path";
import { fileURLToPath } from "node:url";
import react from "@vitejs/plugin-react";
import { build } from "vite";

const here = dirname(fileURLToPath(import.meta.url));

/** The origin the pages are served under (requests to it never leave the browser). */
export const HARNESS_ORIGIN = "http://harness.vindle.test";

/** Builds the pages; the directory is removed when the process exits. */
export async function buildHarnessPages() {
  const outDir = mkdtempSync(join(tmpdir(), "vindle-test-pages-"));
  process.on("exit", () => rmSync(outDir, { recursive: true, force: true }));
  await build({
    configFile: false,
    root: here,
    base: "/",
    logLevel: "warn",
    plugins: [react()],
    build: {
      outDir,
      emptyOutDir: true,
      target: "es2021",
      rollupOptions: { input: [join(here, "editor.html"), join(here, "panel.html")] },
    },
  });
  return outDir;
}

/** Answers every request to HARNESS_ORIGIN in `context` from the built directory. */
export async function serveHarnessPages(context, dir) {
  await context.route(HARNESS_ORIGIN + "/**", (route) => {
    const path = decodeURIComponent(new URL(route.request().url()).pathname);
    const file = normalize(join(dir, path === "/" ? "editor.html" : path));
    if (!file.startsWith(dir + sep) || !existsSync(file) || !statSync(file).isFile()) {
      return route.fulfill({ status: 404, body: "not found" });
    }
    return route.fulfill({ path: file });
  });
}
