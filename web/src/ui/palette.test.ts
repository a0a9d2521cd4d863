// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { useStore } from "../store";
import { resetPageStore, seedPageStore } from "../store/testing";
import { byId, makeItem, makeList, makeNote } from "../views/testing/fixtures";
import { openPaletteSource, paletteMatches } from "./palette";

afterEach(() => {
  vi.useRealTimers();
  resetPageStore();
});

function seed(noteCount: number, itemCount = 0) {
  const notes = Array.from({ length: noteCount }, (_, i) =>
    makeNote({ id: `n${i}`, title: i === 0 ? "Canción de cuna" : `Nota ${i}`, updatedAt: 1000 + i, html: `<p>cuerpo ${i}</p>` }),
  );
  const lists = [makeList({ id: "l1", name: "Trabajo", type: "trabajos", icon: "briefcase", order: 1 }), makeList({ id: "l0", name: "Casa", order: 0 })];
  const items = Array.from({ length: itemCount }, (_, i) => makeItem({ id: `i${i}`, listId: "l1", title: `Tarea ${i}` }));
  seedPageStore({ data: { folders: {}, lists: byId(...lists), items: byId(...items), notes: byId(...notes) } });
}

/** Every row of a palette built whole, each as its key finds it. */
function everyEntry() {
  const source = openPaletteSource();
  return source.rows().map((_, at) => source.entry(`p${at}`)!);
}

describe("palette entries", () => {
  it("builds actions, notes newest first, items and lists, keyed in build order", () => {
    seed(2, 1);
    const rows = everyEntry();
    expect(rows.map((r) => [r.key, r.g, r.l])).toEqual([
      ["p0", "Acciones", "Nueva nota"],
      ["p1", "Acciones", "Nueva lista"],
      ["p2", "Acciones", "Captura rápida"],
      ["p3", "Acciones", "Ir a Hoy"],
      ["p4", "Acciones", "Cambiar el tema"],
      ["p5", "Acciones", "Comprimir el panel"],
      ["p6", "Acciones", "Abrir ajustes"],
      ["p7", "Notas", "Nota 1"],
      ["p8", "Notas", "Canción de cuna"],
      ["p9", "Tareas y elementos", "Tarea 0"],
      ["p10", "Listas", "Casa"],
      ["p11", "Listas", "Trabajo"],
    ]);
    expect(rows[2].sub).toMatch(/Alt/);
    expect(rows[9]).toMatchObject({ icon: "briefcase", sub: "Trabajo" });
    expect(rows[11].sub).toBe("Trabajos");
    expect(rows[8].text).toBe("cuerpo 0");
  });

  it("an empty query shows the seven actions and at most four notes", () => {
    seed(6, 3);
    const rows = paletteMatches(openPaletteSource(), "   ");
    expect(rows.map((r) => r.g)).toEqual([...Array(7).fill("Acciones"), ...Array(4).fill("Notas")]);
    seed(0);
    expect(paletteMatches(openPaletteSource(), "")).toHaveLength(7);
  });

  it.each(["cancion", "CANCIÓN", " canción "])("finds Canción with %j", (q) => {
    seed(3);
    expect(paletteMatches(openPaletteSource(), q).map((r) => r.l)).toEqual(["Canción de cuna"]);
  });

  it("finds an untitled note by words of its body", () => {
    seedPageStore({ data: { folders: {}, lists: {}, items: {}, notes: { n: makeNote({ id: "n", html: "<p>receta de <b>pan</b> casero</p>" }) } } });
    expect(paletteMatches(openPaletteSource(), "pan casero").map((r) => r.l)).toEqual(["Sin título"]);
  });

  it("shows at most the first 16 matches in build order", () => {
    seed(20, 5);
    const rows = paletteMatches(openPaletteSource(), "a");
    expect(rows).toHaveLength(16);
    expect(rows.some((r) => r.g === "Tareas y elementos" || r.g === "Listas")).toBe(false);
  });

  it("item rows open their list with the item's sheet; the collapse row flips at run time", () => {
    seed(0, 1);
    const rows = everyEntry();
    rows.find((r) => r.l === "Tarea 0")!.run();
    expect(useStore.getState()).toMatchObject({ view: "list:l1", taskOpen: "i0" });
    const collapse = rows.find((r) => r.l === "Comprimir el panel")!;
    seedPageStore({ collapsed: true });
    collapse.run();
    expect(useStore.getState().collapsed).toBe(false);
    expect(openPaletteSource().entry("p5")!.l).toBe("Comprimir el panel");
  });
});

describe("a record's search text after the palette has searched it", () => {
  const HOUR = 3_600_000;
  const st = () => useStore.getState();
  const found = (q: string) => paletteMatches(openPaletteSource(), q).map((r) => `${r.g}: ${r.l}`);
  const item = "Tareas y elementos: Tarea 0";
  const note = "Notas: Nota 1";

  // [what changes, the row and a query that finds it before, the change, the row and a query that finds it after]
  it.each([
    ["an item's title is edited", item, "tarea 0", () => st().updateItem("i0", { title: "Pagar la luz" }), "Tareas y elementos: Pagar la luz", "pagar la luz"],
    ["an item's list is renamed", item, "trabajo", () => st().updateList("l1", { name: "Oficina" }), item, "oficina"],
    ["a note's body is edited", note, "cuerpo 1", () => st().updateNote("n1", { html: "<p>receta de pan</p>" }), note, "receta de pan"],
    ["a note grows an hour older", note, "hace 10 h", () => vi.setSystemTime(Date.now() + HOUR), note, "hace 11 h"],
  ])("follows the record when %s", (_, rowBefore, before, change, rowAfter, after) => {
    vi.useFakeTimers({ now: 10 * HOUR, toFake: ["Date"] });
    seed(2, 1);
    expect(found(before)).toContain(rowBefore);
    change();
    expect(found(before)).not.toContain(rowAfter);
    expect(found(after)).toContain(rowAfter);
  });

  it("loses the rows of a deleted item and a deleted list", () => {
    seed(0, 2);
    expect(found("tarea 0")).toEqual(["Tareas y elementos: Tarea 0"]);
    expect(found("casa")).toEqual(["Listas: Casa"]);
    st().deleteItem("i0");
    st().deleteList("l0");
    expect(found("tarea 0")).toEqual([]);
    expect(found("tarea 1")).toEqual(["Tareas y elementos: Tarea 1"]);
    expect(found("casa")).toEqual([]);
  });
});
