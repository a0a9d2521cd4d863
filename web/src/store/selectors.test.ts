import { describe, expect, it } from "vitest";
import { emptyData } from "../data/dataHelpers";
import type { AppData } from "../data/records";
import { activeFolders, activeItems, activeLists, activeNotes } from "./selectors";

function data(): AppData {
  const d = emptyData() as unknown as Record<string, Record<string, object>>;
  d.lists = {
    b: { id: "b", order: 1 },
    a: { id: "a", order: 0 },
    gone: { id: "gone", order: 0, deleted: true },
    tie: { id: "tie", order: 1 },
    back: { id: "back", order: 2, deleted: false },
  };
  d.folders = { f2: { id: "f2", order: 2 }, f1: { id: "f1", order: 1 } };
  d.items = {
    i1: { id: "i1", listId: "a" },
    i2: { id: "i2", listId: "gone" },
    i3: { id: "i3", listId: "missing" },
    i4: { id: "i4", listId: "b", deleted: true },
    i5: { id: "i5", listId: "back" },
    i6: { id: "i6", listId: "toString" },
  };
  d.notes = { n1: { id: "n1", listId: "gone" }, n2: { id: "n2", deleted: true } };
  return d as unknown as AppData;
}

describe("active records", () => {
  it("sorts lists and folders by order, ties in document order", () => {
    expect(activeLists(data()).map((l) => l.id)).toEqual(["a", "b", "tie", "back"]);
    expect(activeFolders(data()).map((f) => f.id)).toEqual(["f1", "f2"]);
  });

  it("hides items that are deleted or whose list is deleted or missing", () => {
    expect(activeItems(data()).map((i) => i.id)).toEqual(["i1", "i5"]);
  });

  it("notes depend only on their own deletion", () => {
    expect(activeNotes(data()).map((n) => n.id)).toEqual(["n1"]);
  });
});
