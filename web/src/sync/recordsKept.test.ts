// Records in = records out, for stored states and Drive documents the page meets: every record a
// case starts with is counted, and after the first save (or the first upload against the fake
// Google server) each must be in the live result or in a copy of the original that was kept and
// announced. Each case names its records by id; a record is found in a text by its `"id":"…"`.
import { describe, expect, it, vi } from "vitest";
import { repeatsKey } from "../data/jsonRepeats";
import type { AppData } from "../data/records";
import { makeStore } from "../store/testing";
import { loadSavedState, startSaveRule } from "../store/persistence";
import { byId, makeItem, makeList, makeNote } from "../views/testing/fixtures";
import { useFakeGoogle } from "./testing/fakeGoogleSuite";

const NOW = Date.now();
const item = (id: string, extra = {}) => makeItem({ id, listId: "l1", title: `Tarea ${id}`, updatedAt: NOW, ...extra });
const note = (id: string, extra = {}) => makeNote({ id, title: `Nota ${id}`, updatedAt: NOW, ...extra });
const habit = (id: string) => ({ id, name: `Hábito ${id}`, updatedAt: NOW, streak: 3 });
const j = (v: unknown) => JSON.stringify(v);

/** The ids of `ids` that a JSON text holds as a record's id. */
const idsIn = (text: string, ids: readonly string[]) => ids.filter((id) => text.includes(`"id":${j(id)}`));

interface Case {
  name: string;
  /** The data document's JSON text (the member `data`). */
  data: string;
  /** Every record it holds. */
  ids: string[];
  /** Whether the page can take it as it stands (no copy is needed). */
  asItStands: boolean;
  /** Members beside `data` (in the state, or in Drive's envelope), as JSON text after a comma. */
  beside?: string;
  /** Members of the result beside `data` (or inside it, for `inData`) that must be there. */
  kept?: Record<string, unknown>;
  inData?: Record<string, unknown>;
  /** A case of a downloaded text only: the program checks a stored file's text when it opens it. */
  driveOnly?: boolean;
}

// A data document with one list, so items have a list; `more` is spliced in as JSON text.
const withList = (more: string) => `{"lists":${j(byId(makeList({ id: "l1", updatedAt: NOW })))}${more}}`;

const CASES: Case[] = [
  {
    name: "a collection this version does not know, and an unknown member",
    data: withList(`,"items":${j(byId(item("i1")))},"habits":${j(byId(habit("h1"), habit("h2")))},"futuro":{"v":2}`),
    ids: ["l1", "i1", "h1", "h2"],
    asItStands: true,
    beside: `"nuevaClave":{"x":1}`,
    kept: { nuevaClave: { x: 1 } },
    inData: { habits: byId(habit("h1"), habit("h2")), futuro: { v: 2 } },
  },
  {
    name: "keys with a lone surrogate beside the data, in it and in a record",
    data: withList(`,"items":${j(byId(item("i1")))},"\\udc00h":${j(byId(habit("h1")))}`).replace('"title":', '"\\ud800f":1,"title":'),
    ids: ["l1", "i1", "h1"],
    asItStands: true,
    beside: `"\\ud800x":"sustituto"`,
    kept: { "\ud800x": "sustituto" },
    inData: { "\udc00h": byId(habit("h1")), items: { i1: { "\ud800f": 1 } } },
  },
  {
    name: "names of the language's own keys: collections, members, ids and fields",
    data: withList(
      `,"items":${j(byId(item("constructor"), item("toString")))},"notes":{"__proto__":${j(note("__proto__"))}},` +
        `"__proto__":${j(byId(habit("p1")))},"constructor":${j(byId(habit("c1")))}`,
    ).replace('"title":"Tarea toString"', '"__proto__":{"campo":1},"title":"Tarea toString"'),
    ids: ["l1", "constructor", "toString", "__proto__", "p1", "c1"],
    asItStands: true,
    beside: `"__proto__":{"x":1},"hasOwnProperty":2`,
    kept: { ["__proto__"]: { x: 1 }, hasOwnProperty: 2 },
    inData: { ["__proto__"]: byId(habit("p1")), ["constructor"]: byId(habit("c1")) },
  },
  {
    name: "a number the page cannot hold exactly, in a record's unknown field",
    data: withList(`,"items":${j(byId(item("i1")))}`).replace('"title":', '"futureBig":12345678901234567891,"title":'),
    ids: ["l1", "i1"],
    asItStands: false,
    driveOnly: true,
  },
  {
    name: "data as an array",
    data: j([item("i1"), note("n1")]),
    ids: ["i1", "n1"],
    asItStands: false,
  },
  {
    name: "two records with one id",
    data: withList(`,"items":${j([item("i1"), item("i1", { title: "Otra con el mismo id" }), item("i2")])}`),
    ids: ["l1", "i1", "i2"],
    asItStands: false,
  },
  {
    name: "a collection repeated",
    data: withList(`,"items":${j(byId(item("i1"), item("i2"), item("i3")))},"items":${j(byId(item("i4")))}`),
    ids: ["l1", "i1", "i2", "i3", "i4"],
    asItStands: false,
  },
  {
    name: "a note whose id collides with another",
    data: withList(`,"notes":{"n1":${j(note("n1"))},"x":${j(note("n1", { title: "Choca" }))},"n2":${j(note("n2"))}}`),
    ids: ["l1", "n1", "n2"],
    asItStands: false,
  },
];

const google = useFakeGoogle();

describe("records in = records out", () => {
  describe("a stored state, after the load and its first save", () => {
    it.each(CASES.filter((c) => !c.driveOnly))("$name", async ({ data, ids, asItStands, beside, kept: keptMembers, inData }) => {
      const stored = `{"stage":"app","localOnly":true,"data":${data}${beside ? "," + beside : ""}}`;
      const t = makeStore();
      const copies: string[] = [];
      const written: string[] = [];
      const { saveOwed } = await loadSavedState(t.store, {
        // The program copies a file that repeats a key when it opens it, and reads the last value.
        open: async () => (repeatsKey(stored) ? (copies.push(stored), { path: "/datos/vindle.json.copy-1", repaired: true }) : null),
        read: async () => JSON.parse(stored),
        copyAside: async () => {
          copies.push(stored);
          return "/datos/vindle.json.copy-1";
        },
        inShell: false,
        hasSession: async () => false,
      });
      vi.useFakeTimers();
      try {
        const rule = startSaveRule(t.store, async (text) => void written.push(text), saveOwed);
        t.store.getState().addFolder("Después");
        await vi.advanceTimersByTimeAsync(1000);
        rule.stop();
      } finally {
        vi.useRealTimers();
      }
      const out = written[written.length - 1];
      const live = idsIn(out, ids);
      const kept = copies.length > 0 ? idsIn(copies[0], ids) : [];
      expect(new Set([...live, ...kept]).size).toBe(ids.length);
      expect(copies.length).toBe(asItStands ? 0 : 1);
      if (!asItStands) expect(t.store.getState().toasts.map((x) => x.body)).toEqual(["El archivo original quedó en /datos/vindle.json.copy-1"]);
      // What this version does not know stays, at every level, and a mended key keeps its name.
      const value = JSON.parse(out) as Record<string, unknown>;
      expect(value).toMatchObject(keptMembers ?? {});
      expect(value.data).toMatchObject(inData ?? {});
    });
  });

  describe("a Drive document, after the first upload", () => {
    it.each(CASES)("$name", async ({ data, ids, asItStands, beside, kept: keptMembers, inData }) => {
      const content = `{"app":"vindle","schema":1,"savedAt":1,"device":"mac","data":${data}${beside ? "," + beside : ""}}`;
      await google.server().control({ drive_files: [{ name: "vindle-data.json", content }] });
      google.installProgramHost();
      const sync = await import("./driveSync");
      const originals: string[] = [];
      const keepOriginal = async (text: string) => {
        originals.push(text);
        return "/datos/vindle-drive-1.json";
      };
      const local: AppData = { folders: {}, lists: {}, items: {}, notes: byId(note("local")) };
      const result = await sync.syncCycle(local, "linux", { keepOriginal });
      expect(result.remoteChanged).toBe(true);
      const [file] = await google.server().driveFiles();
      const live = idsIn(file.content, ids);
      const kept = originals.flatMap((o) => idsIn(o, ids));
      expect(new Set([...live, ...kept]).size).toBe(ids.length);
      expect(originals).toEqual(asItStands ? [] : [content]);
      expect(result.keptOriginals).toEqual(asItStands ? [] : ["/datos/vindle-drive-1.json"]);
      const doc = JSON.parse(file.content) as Record<string, unknown> & { data: Record<string, unknown> };
      expect(doc).toMatchObject(keptMembers ?? {});
      expect(doc.data).toMatchObject(inData ?? {});
      expect(doc.data.notes).toHaveProperty("local");
    });
  });
});
