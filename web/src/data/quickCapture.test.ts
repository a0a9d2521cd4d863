import { describe, expect, it } from "vitest";
import type { ListType } from "./constants";
import { captureFrom, captureLists, noteHtml, noteTitle, reopenedDraft, shownListId, taskTarget } from "./quickCapture";
import type { List } from "./records";

describe("a note made from captured text", () => {
  const hundred = "a".repeat(40) + "b".repeat(60);

  it.each([
    ["short text whole", "Idea", "Idea"],
    ["exactly 60 units whole", "x".repeat(60), "x".repeat(60)],
    ["100 characters cut to the first 60", hundred, "a".repeat(40) + "b".repeat(20)],
    ["a pair that ends at unit 60 kept", "x".repeat(58) + "😀" + "yy", "x".repeat(58) + "😀"],
    ["a pair across the cut left out whole", "x".repeat(59) + "😀" + "yy", "x".repeat(59)],
  ])("title: %s", (_case, text, title) => {
    expect(noteTitle(text)).toBe(title);
    expect(noteTitle(text).length).toBeLessThanOrEqual(60);
  });

  it("the body is the escaped text in one paragraph", () => {
    expect(noteHtml(`a < b & "c" > 'd'`)).toBe("<p>a &lt; b &amp; &quot;c&quot; &gt; &#39;d&#39;</p>");
    expect(noteHtml("<img src=x onerror=alert(1)>")).toBe("<p>&lt;img src=x onerror=alert(1)&gt;</p>");
  });
});

describe("the box's answer", () => {
  const lists = [{ id: "l1", name: "Tareas" }, { id: "l2", name: "Trabajo" }];

  it.each([
    ["blank text gives nothing", "task", "   ", "l2", null],
    ["text is trimmed", "task", "  pan  ", "l2", { kind: "task", text: "pan", listId: "l2" }],
    ["no choice saves to the list shown first", "task", "pan", null, { kind: "task", text: "pan", listId: "l1" }],
    ["a choice not offered saves to the list shown", "task", "pan", "gone", { kind: "task", text: "pan", listId: "l1" }],
    ["a note keeps the list shown", "note", "idea", "l2", { kind: "note", text: "idea", listId: "l2" }],
  ] as const)("%s", (_case, kind, text, chosen, expected) => {
    expect(captureFrom(kind, text, lists, chosen)).toEqual(expected);
  });

  it("with no list offered a task goes without a list", () => {
    expect(captureFrom("task", "pan", [], null)).toEqual({ kind: "task", text: "pan", listId: null });
    expect(shownListId([], "l1")).toBeNull();
  });
});

describe("where a captured task goes", () => {
  const list = (id: string, type: ListType, deleted = false): List =>
    ({ id, name: id, type, icon: "x", color: "gris", folderId: null, order: 0, updatedAt: 0, ...(deleted ? { deleted } : {}) });
  const meals = list("comidas", "alimentacion");
  const tasks = list("tareas", "tareas");
  const jobs = list("trabajos", "trabajos");

  const trashed = list("papelera", "tareas", true);
  const known = (...ls: List[]) => Object.fromEntries(ls.map((l) => [l.id, l]));

  it.each([
    ["the chosen list while it is active", [meals, tasks, jobs], [], "trabajos", "trabajos"],
    ["no list chosen: the first active list of any type", [meals, tasks], [], null, "comidas"],
    ["the chosen list is in the trash: still the chosen list", [meals, tasks], [trashed], "papelera", "papelera"],
    ["the chosen list is in the trash and no list is active: still the chosen list", [], [trashed], "papelera", "papelera"],
    ["the chosen list is gone: the first list the box offers", [meals, tasks, jobs], [trashed], "borrada", "tareas"],
    ["gone and no list the box offers: the first active list", [meals], [], "borrada", "comidas"],
    ["gone and no list at all: a note", [], [], "borrada", null],
    ["nothing chosen and no list at all: a note", [], [trashed], null, null],
  ])("%s", (_case, active, inactive, chosen, want) => {
    expect(taskTarget(known(...active, ...inactive), active, chosen)?.id ?? null).toBe(want);
  });

  it("offers only the lists of the five capture types, in their order", () => {
    const offered = captureLists([meals, tasks, list("r", "recordatorios"), list("c", "cobros"), list("e", "economia"), list("p", "personalizada"), jobs]);
    expect(offered.map((l) => l.id)).toEqual(["tareas", "r", "c", "p", "trabajos"]);
  });
});

describe("the box as an opening shows it", () => {
  const lists = [{ id: "l1", name: "Tareas" }, { id: "l2", name: "Trabajo" }];

  it.each([
    ["an empty box starts over in the task mode on the opening's list", { mode: "note", text: "", chosen: "l2" }, lists, { mode: "task", text: "", chosen: "l1" }],
    ["an empty box without lists starts as a note", { mode: "task", text: "", chosen: null }, [], { mode: "note", text: "", chosen: "l1" }],
    ["a draft left by a lost focus comes back with its list", { mode: "task", text: "Probar selector", chosen: "l2" }, lists, { mode: "task", text: "Probar selector", chosen: "l2" }],
    ["a draft's note mode is kept", { mode: "note", text: "idea", chosen: "l1" }, lists, { mode: "note", text: "idea", chosen: "l1" }],
    ["a draft whose list is no longer offered takes the opening's list", { mode: "task", text: "x", chosen: "gone" }, lists, { mode: "task", text: "x", chosen: "l1" }],
  ] as const)("%s", (_case, kept, offered, shown) => {
    expect(reopenedDraft(kept, offered, "l1")).toEqual(shown);
  });
});
