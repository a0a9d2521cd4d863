// Benchmark: one sync cycle's work on the data document (merge two copies, purge, fingerprint the
// result and the remote copy) for two documents of 20,000 records each, against JSON.parse plus
// JSON.stringify of the same two documents in the same run. Prints the ratio (target: <= 1.0x).
// As in a real cycle, the remote copy is freshly parsed every round (its records are new objects
// whose versions have never been hashed) while the local one stays the same objects.
//   node bench/merge.mjs
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const web = resolve(dirname(fileURLToPath(import.meta.url)), "..", "web");
const RECORDS = 20_000;
const ROUNDS = 15;
const DAY = 86_400_000;

// Compile the data module with the project's own bundler so the benchmark runs the shipped code.
async function loadDataHelpers() {
  const { build } = await import(pathToFileURL(join(web, "node_modules", "vite", "dist", "node", "index.js")).href);
  const out = mkdtempSync(join(tmpdir(), "vindle-bench-"));
  try {
    await build({
      root: web,
      logLevel: "silent",
      configFile: false,
      build: {
        outDir: out,
        emptyOutDir: true,
        minify: false,
        lib: { entry: join(web, "src", "data", "dataHelpers.ts"), formats: ["es"], fileName: () => "dataHelpers.mjs" },
      },
    });
    return await import(pathToFileURL(join(out, "dataHelpers.mjs")).href);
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

// A document of `RECORDS` records: 200 lists, 20 folders, notes and items.
function makeDocument(seed, now) {
  const d = { folders: {}, lists: {}, items: {}, notes: {} };
  for (let i = 0; i < 20; i++) d.folders[`f${i}`] = { id: `f${i}`, name: `Carpeta ${i}`, open: true, order: i, updatedAt: now - i };
  for (let i = 0; i < 200; i++) {
    d.lists[`l${i}`] = { name: `Lista ${i}`, type: "tareas", icon: "listTodo", color: "violeta", folderId: `f${i % 20}`, id: `l${i}`, order: i, updatedAt: now - i };
  }
  for (let i = 0; i < 1780; i++) {
    d.notes[`n${i}`] = { id: `n${i}`, title: `Nota ${i}`, html: "<p>Texto de la nota con <strong>formato</strong>.</p>", pinned: false, listId: null, files: [], device: "win", createdAt: now - i, updatedAt: now - i };
  }
  for (let i = 0; i < RECORDS - 2000; i++) d.items[`i${i}`] = item(`i${i}`, `l${i % 200}`, now - 40 * DAY + i, i);
  // The second copy: a fifth of the items changed later, some deleted long ago, some new.
  if (seed === 1) {
    for (let i = 0; i < RECORDS - 2000; i += 5) d.items[`i${i}`] = { ...d.items[`i${i}`], title: "Cambiada", updatedAt: now + i };
    for (let i = 1; i < RECORDS - 2000; i += 50) d.items[`i${i}`] = { ...d.items[`i${i}`], deleted: true };
    for (let i = 0; i < 500; i++) delete d.items[`i${i * 3 + 2}`];
    for (let i = 0; i < 500; i++) d.items[`x${i}`] = item(`x${i}`, `l${i % 200}`, now + i, i);
  }
  return d;
}

function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

const { mergeData, purgeOld, fingerprint } = await loadDataHelpers();
const now = Date.now();
const local = makeDocument(0, now);
let remote = makeDocument(1, now);
const localText = JSON.stringify(local);
const remoteText = JSON.stringify(remote);

let sink = 0;
const cycle = [];
const json = [];
for (let round = 0; round < ROUNDS; round++) {
  remote = JSON.parse(remoteText);
  let t = performance.now();
  const merged = purgeOld(mergeData(local, remote), 30, now);
  sink += fingerprint(merged).length + fingerprint(remote).length;
  cycle.push(performance.now() - t);

  t = performance.now();
  const a = JSON.parse(localText);
  const b = JSON.parse(remoteText);
  sink += JSON.stringify(a).length + JSON.stringify(b).length;
  json.push(performance.now() - t);
}

const c = median(cycle);
const j = median(json);
const count = (d) => Object.values(d).reduce((n, m) => n + Object.keys(m).length, 0);
console.log(`documents: ${count(local)} and ${count(remote)} records (${(localText.length / 1e6).toFixed(1)} MB and ${(remoteText.length / 1e6).toFixed(1)} MB of JSON)`);
console.log(`merge + purge + fingerprint: ${c.toFixed(2)} ms (median of ${ROUNDS})`);
console.log(`JSON.parse + JSON.stringify: ${j.toFixed(2)} ms (median of ${ROUNDS})`);
console.log(`ratio: ${(c / j).toFixed(3)}x (target <= 1.0x)`);
if (sink === 0) console.log("(no output measured)");
