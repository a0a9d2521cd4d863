// Benchmark: one sync cycle of a 20,000-record document against the fake Drive on 127.0.0.1
// (search, download, merge, purge, compare, upload), beside a floor that makes the same three HTTP
// requests and only parses the answers and re-serialises the document it uploads. Both run in the
// same process against the same server, alternating, and the median of each is compared. Prints
// the ratio (target: <= 1.5x).
//   node bench/sync.mjs
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { RECORDS, loadWebModules, makeDocument, median, web } from "./documents.mjs";

const ROUNDS = 9;
const FILE = "vindle-data.json";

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
  // Besides the cycle, the session's token refresh, to start every round with a valid token.
  const { syncCycle, forgetDriveFile, getAccessToken } = await loadWebModules({
    "sync/driveSync": ["syncCycle", "forgetDriveFile"],
    "sync/googleSession": ["getAccessToken"],
  });

  const now = Date.now();
  const local = makeDocument(0, now);
  const remoteText = JSON.stringify({ app: "vindle", schema: 1, savedAt: now, device: "mac", data: makeDocument(1, now) });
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
