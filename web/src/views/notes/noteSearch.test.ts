// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { makeNote } from "../testing/fixtures";
import { matchingNotes } from "./noteSearch";

const notes = [
  makeNote({ id: "a", title: "Canción de cuna", html: "<p>para dormir</p>", updatedAt: 5 }),
  makeNote({ id: "b", title: "Compras", html: "<p>Llevar el <strong>CAMIÓN</strong> al taller</p>", updatedAt: 9 }),
  makeNote({ id: "c", title: "", html: "<ul><li><p>pingüino</p></li></ul>", updatedAt: 7 }),
  makeNote({ id: "d", title: "Ñandú", html: "", updatedAt: 1, pinned: true }),
];

const ids = (q: string) => matchingNotes(notes, q).map((n) => n.id);

describe("note search", () => {
  it.each([
    ["cancion", ["a"]],
    ["CANCIÓN", ["a"]],
    ["camion", ["b"]],
    ["pinguino", ["c"]],
    ["nandu", ["d"]],
    ["cuna para", ["a"]],
    ["taller", ["b"]],
    ["strong", []],
    ["xyz", []],
    // The title and the text are joined by a space, so one space matches every note.
    [" ", ["d", "b", "c", "a"]],
    ["", ["d", "b", "c", "a"]],
  ])("%j finds %j", (q, want) => expect(ids(q)).toEqual(want));

  it("orders pinned notes first, however old, then the latest change first", () => {
    const list = [
      makeNote({ id: "old-pinned", pinned: true, updatedAt: 1 }),
      makeNote({ id: "new", updatedAt: 30 }),
      makeNote({ id: "new-pinned", pinned: true, updatedAt: 20 }),
      makeNote({ id: "mid", updatedAt: 10 }),
    ];
    expect(matchingNotes(list, "").map((n) => n.id)).toEqual(["new-pinned", "old-pinned", "new", "mid"]);
  });
});
