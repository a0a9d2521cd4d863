// What the web benchmarks share: the shipped web modules compiled with the project's own bundler,
// and two copies of a data document of 20,000 records as two machines might hold them.
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

export const web = resolve(dirname(fileURLToPath(import.meta.url)), "..", "web");
export const RECORDS = 20_000;
const DAY = 86_400_000;

/**
 * Compiles the given exports of web/src modules into one module and imports it.
 * `exports` maps a path under web/src (without extension) to the names it exports.
 */
export async function loadWebModules(exports) {
  const { build } = await import(pathToFileURL(join(web, "node_modules", "vite", "dist", "node", "index.js")).href);
  const out = mkdtempSync(join(tmpdir(), "vindle-bench-"));
  try {
    const entry = join(out, "entry.ts");
    const lines = Object.entries(exports).map(([path, names]) => `export { ${names.join(", ")} } from ${JSON.stringify(join(web, "src", path))};`);
    writeFileSync(entry, lines.join("\n") + "\n");
    await build({
      root: web,
      logLevel: "silent",
      configFile: false,
      build: { outDir: join(out, "dist"), minify: false, lib: { entry, formats: ["es"], fileName: () => "bench.mjs" } },
    });
    return await import(pathToFileURL(join(out, "dist", "bench.mjs")).href);
  } finally {
    rmSync(out, { recursive: true, force: true });
  }
}

function item(id, listId, t, i) {
  return {
    id, listId, title: `Tarea número ${i} con un título de largo normal`, done: i % 3 === 0, status: i % 3 === 0 ? "done" : "todo",
    due: "2026-03-05", time: i % 4 ? "" : "09:30", prio: i % 4, desc: i % 5 ? "" : "Una descripción breve del elemento.",
    subs: i % 7 ? [] : [{ t: "Paso uno", done: false }], files: [], amount: i % 6 ? null : 1234, client: "", kind: "out",
    cat: "", meal: "", repeat: "", log: [], link: "", people: 0, remind: "none", device: "win", createdAt: t, updatedAt: t,
  };
}

/**
 * A document of RECORDS records: 20 folders, 200 lists, notes and items. Copy 1 is the other
 * machine's: a fifth of the items changed later, some deleted long ago, some missing, some new.
 */
export function makeDocument(copy, now) {
  const d = { folders: {}, lists: {}, items: {}, notes: {} };
  for (let i = 0; i < 20; i++) d.folders[`f${i}`] = { id: `f${i}`, name: `Carpeta ${i}`, open: true, order: i, updatedAt: now - i };
  for (let i = 0; i < 200; i++) {
    d.lists[`l${i}`] = { name: `Lista ${i}`, type: "tareas", icon: "listTodo", color: "violeta", folderId: `f${i % 20}`, id: `l${i}`, order: i, updatedAt: now - i };
  }
  for (let i = 0; i < 1780; i++) {
    d.notes[`n${i}`] = { id: `n${i}`, title: `Nota ${i}`, html: "<p>Texto de la nota con <strong>formato</strong>.</p>", pinned: false, listId: null, files: [], device: "win", createdAt: now - i, updatedAt: now - i };
  }
  for (let i = 0; i < RECORDS - 2000; i++) d.items[`i${i}`] = item(`i${i}`, `l${i % 200}`, now - 40 * DAY + i, i);
  if (copy === 1) {
    for (let i = 0; i < RECORDS - 2000; i += 5) d.items[`i${i}`] = { ...d.items[`i${i}`], title: "Cambiada", updatedAt: now + i };
    for (let i = 1; i < RECORDS - 2000; i += 50) d.items[`i${i}`] = { ...d.items[`i${i}`], deleted: true };
    for (let i = 0; i < 500; i++) delete d.items[`i${i * 3 + 2}`];
    for (let i = 0; i < 500; i++) d.items[`x${i}`] = item(`x${i}`, `l${i % 200}`, now + i, i);
  }
  return d;
}

export function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}
