// Benchmark: one sync cycle of a 20,000-record document against the fake Drive on 127.0.0.1
// (search, download, merge, purge, compare, upload), beside a floor that makes the same three HTTP
// requests and only parses the answers and re-serialises the document it uploads. Both run in the
// same process against the same server, alternating, and the median of each is compared. Prints
// the ratio (target: <= 1.5x).
//   node bench/sync.mjs
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const web = resolve(dirname(fileURLToPath(import.meta.url)), "..", "web");
const RECORDS = 20_000;
const ROUNDS = 9;
const DAY = 86_400_000;
const FILE = "vindle-data.json";

// Compile the sync module with the project's own bundler so the benchmark runs the shipped code.
// Besides the cycle it needs the session's token refresh, to start every round with a valid token.
async function loadDriveSync() {
  const { build } = await import(pathToFileURL(join(web, "node_modules", "vite", "dist", "node", "index.js")).href);
  const out = mkdtempSync(join(tmpdir(), "vindle-bench-"));
  try {
    const entry = join(out, "entry.ts");
    const src = (path) => JSON.stringify(join(web, "src", path));
    writeFileSync(entry, `export { syncCycle, forgetDriveFile } from ${src("sync/driveSync")};\nexport { getAccessToken } from ${src("sync/googleSession")};\n`);
    await build({
      root: web,
      logLevel: "silent",
      configFile: false,
      build: {
        outDir: join(out, "dist"),
        minify: false,
        lib: { entry, formats: ["es"], fileName: () => "driveSync.mjs" },
      },
    });
    return await import(pathToFileURL(join(out, "dist", "driveSync.mjs")).href);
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

// A document of RECORDS records; the Drive copy has a fifth of the items changed later, some
// deleted long ago and some new, so the cycle brings records in and uploads the merge.
function makeDocument(remote, now) {
  const d = { folders: {}, lists: {}, items: {}, notes: {} };
  for (let i = 0; i < 20; i++) d.folders[`f${i}`] = { id: `f${i}`, name: `Carpeta ${i}`, open: true, order: i, updatedAt: now - i };
  for (let i = 0; i < 200; i++) {
    d.lists[`l${i}`] = { name: `Lista ${i}`, type: "tareas", icon: "listTodo", color: "violeta", folderId: `f${i % 20}`, id: `l${i}`, order: i, updatedAt: now - i };
  }
  for (let i = 0; i < 1780; i++) {
    d.notes[`n${i}`] = { id: `n${i}`, title: `Nota ${i}`, html: "<p>Texto de la nota con <strong>formato</strong>.</p>", pinned: false, listId: null, files: [], device: "win", createdAt: now - i, updatedAt: now - i };
  }
  for (let i = 0; i < RECORDS - 2000; i++) d.items[`i${i}`] = item(`i${i}`, `l${i % 200}`, now - 40 * DAY + i, i);
  if (remote) {
    for (let i = 0; i < RECORDS - 2000; i += 5) d.items[`i${i}`] = { ...d.items[`i${i}`], title: "Cambiada", updatedAt: now + i };
    for (let i = 1; i < RECORDS - 2000; i += 50) d.items[`i${i}`] = { ...d.items[`i${i}`], deleted: true };
    for (let i = 0; i < 500; i++) d.items[`x${i}`] = item(`x${i}`, `l${i % 200}`, now + i, i);
  }
  return d;
}

function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

const { startFakeGoogle } = await import(pathToFileURL(join(web, "src", "sync", "testing", "fakeGoogleServer.mjs")).href);
const server = await startFakeGoogle();
try {
  // The page's host object, as the program hands it over: the client, the endpoints, the refresh.
  globalThis.window = {
    __VINDLE_HOST__: {
      label: "main",
      config: { googleClientId: "bench.apps.googleusercontent.com", googleClientSecret: "bench", ...server.config },
      invoke: async (cmd) => (cmd === "oauth_refresh" ? server.refresh() : null),
      listen: () => () => {},
      emit: async () => {},
      emitTo: async () => {},
      ready: () => {},
    },
  };
  const { syncCycle, forgetDriveFile, getAccessToken } = await loadDriveSync();

  const now = Date.now();
  const local = makeDocument(false, now);
  const remoteText = JSON.stringify({ app: "vindle", schema: 1, savedAt: now, device: "mac", data: makeDocument(true, now) });
  const drive = server.config.googleDriveUrl;
  const upload = server.config.googleUploadUrl;
  const listUrl = `${drive}/files?spaces=appDataFolder&q=${encodeURIComponent(`name='${FILE}' and trashed=false`)}` +
    `&fields=${encodeURIComponent("files(id,modifiedTime)")}&orderBy=${encodeURIComponent("modifiedTime desc")}`;

  // Every measurement starts from a server holding only the Drive copy (the reset also keeps its
  // record of requests small) and with a valid access token in hand.
  async function fresh() {
    await server.control({ reset: true });
    await server.control({ drive_files: [{ name: FILE, content: remoteText }] });
  }

  async function floor(token) {
    const auth = { Authorization: `Bearer ${token}` };
    const files = JSON.parse(await (await fetch(listUrl, { headers: auth })).text()).files;
    const doc = JSON.parse(await (await fetch(`${drive}/files/${files[0].id}?alt=media`, { headers: auth })).text());
    const body = JSON.stringify(doc);
    const answer = await fetch(`${upload}/files/${files[0].id}?uploadType=media`, { method: "PATCH", headers: { ...auth, "Content-Type": "application/json" }, body });
    await answer.text();
  }

  let uploads = 0;
  const cycle = [];
  const bare = [];
  for (let round = 0; round <= ROUNDS; round++) {
    const order = round % 2 ? ["floor", "cycle"] : ["cycle", "floor"];
    for (const which of order) {
      await fresh();
      let token = null;
      if (which === "cycle") {
        forgetDriveFile();
        await getAccessToken(true);
      } else {
        token = (await server.refresh()).access_token;
      }
      const t = performance.now();
      if (which === "cycle") uploads += (await syncCycle(local, "win")).remoteChanged ? 1 : 0;
      else await floor(token);
      const ms = performance.now() - t;
      // Round 0 warms both paths up and is not counted.
      if (round > 0) (which === "cycle" ? cycle : bare).push(ms);
    }
  }
  const requests = (await server.requests()).map((r) => r.method).join(" ");

  const c = median(cycle);
  const f = median(bare);
  console.log(`document: ${RECORDS} records, Drive copy ${(remoteText.length / 1e6).toFixed(1)} MB of JSON; the cycle uploaded ${uploads} of ${ROUNDS + 1} times`);
  console.log(`sync cycle: ${c.toFixed(1)} ms (median of ${ROUNDS}; requests of the last: ${requests})`);
  console.log(`same requests, parse + re-serialise only: ${f.toFixed(1)} ms (median of ${ROUNDS})`);
  console.log(`ratio: ${(c / f).toFixed(3)}x (target <= 1.5x)`);
} finally {
  await server.stop();
}
