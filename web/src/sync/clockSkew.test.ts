// Three machines whose clocks are up to an hour apart edit one document through the store's
// actions and sync in random order through one shared copy, the way the sync cycle does: read the
// copy, merge, purge, upload when the fingerprint differs, adopt the result without a stamp.
// At the end every machine must hold the same document, no record that was never deleted may be
// missing, and every edit made on top of the newest version of a record must survive (it, or a
// later change of the same record, is what every machine ends with).
import { afterEach, describe, expect, it, vi } from "vitest";
import { emptyData, fingerprint, mergeData, purgeOld } from "../data/dataHelpers";
import type { AppData } from "../data/records";
import { createAppStore } from "../store";

const HOUR = 3_600_000;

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
type AnyRec = { updatedAt: number; deleted?: boolean; title?: string; name?: string; html?: string };

function versionKey(r: AnyRec): string {
  return `${r.updatedAt}|${r.deleted === true}|${r.title ?? ""}|${r.name ?? ""}|${r.html ?? ""}`;
}

// The stamps' random part comes from the secure random source; drawing it from the seed as well makes
// every run of a seed replay the same history, so a failure can be reproduced.
function seedSecureRandom(seed: number) {
  const r = rng(seed ^ 0x5bd1e995);
  vi.spyOn(globalThis.crypto, "getRandomValues").mockImplementation(<T extends ArrayBufferView | null>(array: T): T => {
    if (array) {
      const bytes = new Uint8Array(array.buffer, array.byteOffset, array.byteLength);
      for (let i = 0; i < bytes.length; i++) bytes[i] = r.int(256);
    }
    return array;
  });
}

function simulate(seed: number, steps: number) {
  const r = rng(seed);
  seedSecureRandom(seed);
  let globalNow = Date.UTC(2026, 2, 28, 20);
  let remote: string | null = null;
  const devices = [0, 1, 2].map((i) => {
    const skew = i === 0 ? 0 : Math.round((r.next() * 2 - 1) * HOUR);
    return { skew, store: createAppStore({ now: () => globalNow + skew, device: "win" }) };
  });

  // Every version of every record, in the order they were made.
  const versions = new Map<string, { key: string; seq: number; stamp: number }[]>();
  // Per record, the last edit made on top of the newest version then in existence.
  const lastOnTop = new Map<string, number>();
  const created = new Map<string, Coll>();
  let seq = 0;

  const record = (dev: (typeof devices)[number], coll: Coll, id: string, wasOnTop: boolean) => {
    const rec = (dev.store.getState().data[coll] as Record<string, AnyRec>)[id];
    const list = versions.get(id) ?? [];
    list.push({ key: versionKey(rec), seq: ++seq, stamp: rec.updatedAt });
    versions.set(id, list);
    if (wasOnTop) lastOnTop.set(id, seq);
  };

  const isNewest = (id: string, rec: AnyRec) => {
    const list = versions.get(id) ?? [];
    const max = list.reduce((m, v) => (v.stamp > m.stamp ? v : m), list[0]);
    return max !== undefined && max.key === versionKey(rec);
  };

  const syncOn = (dev: (typeof devices)[number]) => {
    const now = globalNow + dev.skew;
    const remoteDoc: AppData = remote === null ? emptyData() : { ...emptyData(), ...JSON.parse(remote) };
    const merged = purgeOld(mergeData(dev.store.getState().data, remoteDoc), 30, now);
    if (fingerprint(merged) !== fingerprint(remoteDoc)) remote = JSON.stringify(merged);
    dev.store.setState({ data: merged });
  };

  const edit = (dev: (typeof devices)[number]) => {
    const s = dev.store.getState();
    const coll = r.pick(["lists", "items", "items", "notes"] as const);
    const ids = Object.keys(s.data[coll]);
    const token = `v${seed}-${seq}`;
    if (coll === "lists" && (ids.length < 2 || r.next() < 0.2)) {
      const id = s.addList({ name: token, type: "tareas", icon: "bell", color: "azul", folderId: null });
      created.set(id, "lists");
      record(dev, "lists", id, true);
      return;
    }
    if (coll === "items" && (ids.length < 3 || r.next() < 0.25)) {
      const lists = Object.keys(s.data.lists);
      if (lists.length === 0) return;
      const item = s.addItem(r.pick(lists), token);
      if (!item) return;
      created.set(item.id, "items");
      record(dev, "items", item.id, true);
      return;
    }
    if (coll === "notes" && (ids.length < 2 || r.next() < 0.2)) {
      const id = s.addNote({ title: token });
      created.set(id, "notes");
      record(dev, "notes", id, true);
      return;
    }
    if (ids.length === 0) return;
    const id = r.pick(ids);
    const before = (s.data[coll] as Record<string, AnyRec>)[id];
    const onTop = isNewest(id, before);
    const op = r.int(4);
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
    record(dev, coll, id, onTop);
  };

  for (let i = 0; i < steps; i++) {
    globalNow += 1 + r.int(120_000);
    const dev = r.pick(devices);
    if (r.next() < 0.3) syncOn(dev);
    else edit(dev);
  }
  // Everyone syncs until the shared copy has reached every machine.
  for (let round = 0; round < 2; round++) {
    for (const dev of devices) {
      globalNow += 1000;
      syncOn(dev);
    }
  }
  return { devices: devices.map((d) => d.store.getState().data), versions, lastOnTop, created };
}

describe("three machines with skewed clocks", () => {
  afterEach(() => vi.restoreAllMocks());

  it.each(Array.from({ length: 40 }, (_, i) => i + 1))("seed %i converges without losing edits", (seed) => {
    const { devices, versions, lastOnTop, created } = simulate(seed, 400);
    const [first, ...rest] = devices;

    for (const d of rest) {
      expect(fingerprint(d)).toBe(fingerprint(first));
      for (const coll of ["folders", "lists", "items", "notes"] as const) {
        expect(d[coll]).toEqual(first[coll]);
      }
    }

    for (const [id, coll] of created) {
      const rec = (first[coll] as Record<string, AnyRec>)[id];
      expect(rec, `record ${id} is still in the document`).toBeDefined();
      const final = versions.get(id)!.find((v) => v.key === versionKey(rec));
      expect(final, `the final version of ${id} is one that was made`).toBeDefined();
      const onTop = lastOnTop.get(id);
      if (onTop !== undefined) expect(final!.seq, `the edit on top of the newest version of ${id} survives`).toBeGreaterThanOrEqual(onTop);
    }
  });
});
