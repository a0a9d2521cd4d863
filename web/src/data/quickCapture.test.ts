import { describe, expect, it } from "vitest";
import { captureFrom, noteHtml, noteTitle, shownListId } from "./quickCapture";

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
