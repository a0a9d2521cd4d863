// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { htmlToText } from "../ui/text";
import { byId, makeItem, makeList, makeNote } from "../views/testing/fixtures";
import { jsonExport, markdownExport, readDownloadFailed, readDownloadSaved, savedNotice, trashEntries } from "./exports";
import type { AppData } from "./records";

function doc(over: Partial<AppData> = {}): AppData {
  return { folders: {}, lists: {}, items: {}, notes: {}, ...over };
}

const md = (data: AppData) => markdownExport(data, htmlToText);

describe("markdownExport", () => {
  it.each<[string, AppData, string]>([
    ["an empty document", doc(), "# Vindle\n"],
    [
      "a note of two paragraphs runs them together, an untitled one is «Sin título»",
      doc({ notes: byId(makeNote({ id: "n1", title: "Plan", html: "<p>uno</p><p>dos</p>" }), makeNote({ id: "n2", html: "<p>x <b>y</b></p>" })) }),
      "# Vindle\n\n## Plan\n\nunodos\n\n## Sin título\n\nx y\n",
    ],
    [
      "deleted notes and lists, and deleted items, are left out",
      doc({
        notes: byId(makeNote({ id: "n1", title: "Borrada", deleted: true })),
        lists: byId(makeList({ id: "l1", name: "Viva" }), makeList({ id: "l2", name: "Borrada", deleted: true })),
        items: byId(
          makeItem({ id: "i1", listId: "l1", title: "queda" }),
          makeItem({ id: "i2", listId: "l1", title: "se fue", deleted: true }),
          makeItem({ id: "i3", listId: "l2", title: "de lista borrada" }),
        ),
      }),
      "# Vindle\n\n## Viva\n\n- [ ] queda\n",
    ],
    [
      "lists and items in the document's order, with done marks and due days",
      doc({
        lists: byId(makeList({ id: "l2", name: "Segunda", order: 0 }), makeList({ id: "l1", name: "Primera", order: 1 })),
        items: byId(
          makeItem({ id: "i1", listId: "l1", title: "Pagar", done: true, due: "2025-03-07" }),
          makeItem({ id: "i2", listId: "l2", title: "Llamar" }),
          makeItem({ id: "i3", listId: "l1", title: "Comprar", due: "2025-03-08" }),
        ),
      }),
      "# Vindle\n\n## Segunda\n\n- [ ] Llamar\n\n## Primera\n\n- [x] Pagar (2025-03-07)\n- [ ] Comprar (2025-03-08)\n",
    ],
    ["a list without items", doc({ lists: byId(makeList({ id: "l1", name: "Vacía" })) }), "# Vindle\n\n## Vacía\n\n"],
  ])("%s", (_name, data, expected) => {
    expect(md(data)).toBe(expected);
  });
});

describe("jsonExport", () => {
  it("holds the four collections in order, deleted records included, indented by two spaces", () => {
    const note = makeNote({ id: "n1", title: "Borrada", deleted: true });
    const text = jsonExport({ notes: byId(note), items: {}, lists: {}, folders: {} });
    expect(Object.keys(JSON.parse(text))).toEqual(["folders", "lists", "items", "notes"]);
    expect(JSON.parse(text).notes.n1).toEqual(note);
    expect(text).toContain('\n  "notes": {\n    "n1": {\n      "title": "Borrada",\n');
    expect(text.endsWith("}")).toBe(true);
  });

  it("of an empty document holds the four empty collections", () => {
    expect(jsonExport(doc())).toBe('{\n  "folders": {},\n  "lists": {},\n  "items": {},\n  "notes": {}\n}');
  });
});

describe("trashEntries", () => {
  it("lists only deleted records, newest first, notes before items before lists at the same moment", () => {
    const data = doc({
      notes: byId(makeNote({ id: "n1", deleted: true, updatedAt: 100 }), makeNote({ id: "n2", title: "Viva", updatedAt: 500 })),
      items: byId(makeItem({ id: "i1", listId: "l1", title: "Tarea", deleted: true, updatedAt: 100 }), makeItem({ id: "i2", listId: "l1", title: "Nueva", deleted: true, updatedAt: 300 })),
      lists: byId(makeList({ id: "l1", name: "Lista", deleted: true, updatedAt: 100 })),
    });
    expect(trashEntries(data)).toEqual([
      { kind: "item", id: "i2", t: "Nueva", at: 300 },
      { kind: "note", id: "n1", t: "Nota sin título", at: 100 },
      { kind: "item", id: "i1", t: "Tarea", at: 100 },
      { kind: "list", id: "l1", t: "Lista", at: 100 },
    ]);
  });

  it("a deleted list's own items are not entries", () => {
    const data = doc({ lists: byId(makeList({ id: "l1", deleted: true })), items: byId(makeItem({ id: "i1", listId: "l1" })) });
    expect(trashEntries(data).map((e) => e.id)).toEqual(["l1"]);
  });
});

describe("readDownloadFailed", () => {
  it.each([
    [{ name: "vindle.json" }, "vindle.json"],
    [{ name: "" }, null],
    [{ name: 3 }, null],
    ["vindle.json", null],
    [null, null],
  ])("%j gives %j", (raw, name) => {
    expect(readDownloadFailed(raw)).toBe(name);
  });
});

describe("the notice of a saved download", () => {
  it.each([
    [{ name: "vindle.json", folder: "/home/ana/Descargas" }, { title: "Guardado en Descargas: vindle.json", body: "/home/ana/Descargas" }],
    [{ name: "vindle (2).md", folder: "/home/ana/Downloads/" }, { title: "Guardado en Downloads: vindle (2).md", body: "/home/ana/Downloads" }],
    [{ name: "vindle.json" }, { title: "Guardado: vindle.json" }],
    [{ name: "vindle.json", folder: 7 }, { title: "Guardado: vindle.json" }],
  ])("%j reads %j", (raw, notice) => {
    const saved = readDownloadSaved(raw);
    expect(saved && savedNotice(saved)).toEqual(notice);
  });

  it.each([[{ name: "" }], [{ folder: "/tmp" }], [null], ["vindle.json"]])("%j names no file", (raw) => {
    expect(readDownloadSaved(raw)).toBeNull();
  });
});
