// Benchmark: one sync cycle's work on the data document (merge two copies, purge, fingerprint the
// result and the remote copy) for two documents of 20,000 records each, against JSON.parse plus
// JSON.stringify of the same two documents in the same run. Prints the ratio (target: <= 1.0x).
// As in a real cycle, the remote copy is freshly parsed every round (its records are new objects
// whose versions have never been hashed) while the local one stays the same objects.
//   node bench/merge.mjs
import { loadWebModules, makeDocument, median } from "./documents.mjs";

const ROUNDS = 15;

const { mergeData, purgeOld, fingerprint } = await loadWebModules({ "data/dataHelpers": ["mergeData", "purgeOld", "fingerprint"] });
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
