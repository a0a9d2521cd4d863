// Eight machines whose clocks are up to an hour apart edit one document through the store's
// actions and sync in random order through one shared copy, the way the sync cycle does: read the
// copy as JSON, normalise it, merge, purge, upload when the fingerprint differs, adopt the result
// without a stamp when it brings something in. The random part of the stamps is drawn from three
// values, so machines whose clocks are behind a record's stamp often give equal stamps to
// concurrent edits; just before the final syncs, pairs of machines make such edits on purpose.
//
// At the end every machine must hold the same content, no record that was made may be missing,
// and every edit made on top of the newest version of its record must survive (it, or a later
// edit of the record, is what every machine ends with); only an edit that a later concurrent edit
// did not build on may be lost.
import { afterEach, describe, expect, it, vi } from "vitest";
import { emptyData, fingerprint, mergeData, purgeOld } from "../data/dataHelpers";
import { newTally, readData } from "../data/normalize";
import type { AppData } from "../data/records";
import { canonicalText, compareVersions, incomingCount, versionKey } from "../data/versions";
import { createAppStore } from "../store";
import type { ReadonlyStore } from "../store";

const HOUR = 3_600_000;
const MACHINES = 8;
const STEPS = 1000;
const TIE_PAIRS = 6;
// The full run (300 seeds) takes minutes; the suite runs a sample. VINDLE_SIM_SEEDS=300 for all.
declare const process: { env: Record<string, string | undefined> };
const SEEDS = Number(process.env.VINDLE_SIM_SEEDS ?? 16);
// A seed takes about half a second alone, but many times that on a machine busy with the other
// suites: each seed is its own case with a limit far above vitest's default 5 s.
const SEED_TIMEOUT_MS = 120_000;

function rng(seed: number) {
  let a = seed >>> 0;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return { next, int: (n: number) => Math.floor(next() * n), pick: <T>(xs: readonly T[]) => xs[Math.floor(next() * xs.length)] };
}

type Coll = "lists" | "items" | "notes";
type AnyRec = { updatedAt: number; title?: string };

// Random bytes come from the seed, so every run of a seed replays the same history. Ids draw
// bytes (Uint8Array) over the full range; the stamps' random part (Uint16Array) is one of three
// values, or a fixed one while `forced` is set.
function seedRandom(seed: number) {
  const r = rng(seed ^ 0x5bd1e995);
  const control = { forced: null as number | null };
  vi.spyOn(globalThis.crypto, "getRandomValues").mockImplementation(<T extends ArrayBufferView | null>(array: T): T => {
    if (array instanceof Uint16Array) {
      for (let i = 0; i < array.length; i++) array[i] = control.forced ?? r.int(3);
    } else if (array) {
      const bytes = new Uint8Array(array.buffer, array.byteOffset, array.byteLength);
      for (let i = 0; i < bytes.length; i++) bytes[i] = r.int(256);
    }
    return array;
  });
  return control;
}

interface Machine {
  skew: number;
  store: ReadonlyStore;
}

interface Version {
  key: string;
  seq: number;
  rec: AnyRec;
}

function simulate(seed: number) {
  const r = rng(seed);
  const random = seedRandom(seed);
  let globalNow = Date.UTC(2026, 2, 28, 20);
  let remote: string | null = null;
  const machines: Machine[] = Array.from({ length: MACHINES }, (_, i) => {
    const m: Machine = { skew: i === 0 ? 0 : Math.round((r.next() * 2 - 1) * HOUR), store: null as never };
    m.store = createAppStore({ now: () => globalNow + m.skew, device: "win" });
    return m;
  });

  const versions = new Map<string, Version[]>();
  // Per record, the last edit made on top of the newest version then in existence.
  const lastOnTop = new Map<string, number>();
  const created = new Map<string, Coll>();
  let seq = 0;

  const recOf = (m: Machine, coll: Coll, id: string) => (m.store.getState().data[coll] as unknown as Record<string, AnyRec>)[id];

  const isNewest = (id: string, rec: AnyRec) => {
    const list = versions.get(id) ?? [];
    return list.every((v) => compareVersions(v.rec, rec) <= 0);
  };

  const record = (m: Machine, coll: Coll, id: string, onTop: boolean) => {
    const rec = recOf(m, coll, id);
    const list = versions.get(id) ?? [];
    list.push({ key: versionKey(rec), seq: ++seq, rec });
    versions.set(id, list);
    if (onTop) lastOnTop.set(id, seq);
  };

  const syncOn = (m: Machine) => {
    const now = globalNow + m.skew;
    const local = m.store.getState().data;
    const remoteDoc: AppData = remote === null ? emptyData() : readData(JSON.parse(remote), newTally()).data;
    const merged = purgeOld(mergeData(local, remoteDoc), 30, now);
    if (fingerprint(merged) !== fingerprint(remoteDoc)) remote = JSON.stringify(merged);
    if (incomingCount(merged, local) > 0) m.store.getState().adoptData(merged);
  };

  const edit = (m: Machine, coll: Coll, id: string, token: string, op: number) => {
    const s = m.store.getState();
    const onTop = isNewest(id, recOf(m, coll, id));
    if (coll === "lists") {
      if (op === 0) s.deleteList(id);
      else if (op === 1) s.restore("list", id);
      else s.updateList(id, { name: token });
    } else if (coll === "items") {
      if (op === 0) s.deleteItem(id);
      else if (op === 1) s.restore("item", id);
      else if (op === 2) s.toggleDone(id);
      else s.updateItem(id, { title: token });
    } else {
      if (op === 0) s.deleteNote(id);
      else if (op === 1) s.restore("note", id);
      else s.updateNote(id, { html: `<p>${token}</p>` });
    }
    record(m, coll, id, onTop);
  };

  const step = (m: Machine) => {
    const s = m.store.getState();
    const coll = r.pick(["lists", "items", "items", "notes"] as const);
    const ids = Object.keys(s.data[coll]);
    const token = `v${seed}-${seq}`;
    if (coll === "lists" && (ids.length < 2 || r.next() < 0.15)) {
      const id = s.addList({ name: token, type: "tareas", icon: "bell", color: "azul", folderId: null });
      created.set(id, "lists");
      record(m, "lists", id, true);
    } else if (coll === "items" && (ids.length < 3 || r.next() < 0.2)) {
      const lists = Object.keys(s.data.lists);
      const item = lists.length > 0 ? s.addItem(r.pick(lists), token) : null;
      if (!item) return;
      created.set(item.id, "items");
      record(m, "items", item.id, true);
    } else if (coll === "notes" && (ids.length < 2 || r.next() < 0.15)) {
      const id = s.addNote({ title: token });
      created.set(id, "notes");
      record(m, "notes", id, true);
    } else if (ids.length > 0) {
      edit(m, coll, r.pick(ids), token, r.int(4));
    }
  };

  const syncEveryone = () => {
    for (let round = 0; round < 2; round++) {
      for (const m of machines) {
        globalNow += 1000;
        syncOn(m);
      }
    }
  };

  for (let i = 0; i < STEPS; i++) {
    globalNow += 1 + r.int(60_000);
    const m = r.pick(machines);
    if (r.next() < 0.3) syncOn(m);
    else step(m);
  }

  // Pairs of machines, both behind a record's stamp and drawing the same random part, edit it
  // at the same time: two versions with equal stamps and different content.
  syncEveryone();
  const paired = new Set<string>();
  for (let k = 0; k < TIE_PAIRS; k++) {
    const coll = r.pick(["items", "notes", "lists"] as const);
    const ids = Object.keys(machines[0].store.getState().data[coll]).filter((x) => !paired.has(x));
    if (ids.length === 0) continue;
    const id = r.pick(ids);
    paired.add(id);
    const a = machines[r.int(MACHINES)];
    let b = machines[r.int(MACHINES)];
    if (b === a) b = machines[(machines.indexOf(a) + 1) % MACHINES];
    const stamp = recOf(a, coll, id).updatedAt;
    for (const m of [a, b]) m.skew = stamp - globalNow - 1000 - r.int(HOUR);
    random.forced = r.int(999);
    edit(a, coll, id, `par${k}-a`, 3);
    edit(b, coll, id, `par${k}-b`, 3);
    random.forced = null;
    expect(recOf(a, coll, id).updatedAt).toBe(recOf(b, coll, id).updatedAt);
  }
  syncEveryone();

  return { data: machines.map((m) => m.store.getState().data), versions, lastOnTop, created };
}

describe("eight machines with skewed clocks", () => {
  afterEach(() => vi.restoreAllMocks());

  const seeds = Array.from({ length: SEEDS }, (_, i) => i + 1);
  it.each(seeds)("seed %i converges without losing edits", { timeout: SEED_TIMEOUT_MS }, (seed) => {
    const { data, versions, lastOnTop, created } = simulate(seed);
    const [first, ...rest] = data;

    const content = canonicalText(first);
    for (const d of rest) expect(canonicalText(d)).toBe(content);

    for (const [id, coll] of created) {
      const rec = (first[coll] as unknown as Record<string, AnyRec>)[id];
      expect(rec, `record ${id} is still in the document`).toBeDefined();
      const final = versions.get(id)!.find((v) => v.key === versionKey(rec));
      expect(final, `the final version of ${id} is one that was made`).toBeDefined();
      const onTop = lastOnTop.get(id);
      if (onTop !== undefined) expect(final!.seq, `the edit on top of the newest version of ${id} survives`).toBeGreaterThanOrEqual(onTop);
    }
  });
});
