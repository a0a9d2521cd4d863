// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useStore } from "../../../store";
import { resetPageStore, seedPageStore } from "../../../store/testing";
import { byId, makeItem, makeList, makeNote } from "../../testing/fixtures";
import { DataPage } from "./DataPage";

const NOW = new Date(2026, 2, 5, 12, 0).getTime();

beforeEach(() => {
  vi.useFakeTimers({ now: NOW, toFake: ["Date"] });
  seedPageStore({
    data: {
      folders: {},
      lists: byId(makeList({ id: "l1", name: "Casa", deleted: true, updatedAt: NOW - 60_000 })),
      items: byId(makeItem({ id: "i1", listId: "l1", title: "Barrer" }), makeItem({ id: "i2", listId: "l1", title: "Regar", deleted: true, updatedAt: NOW - 60_000 })),
      notes: byId(makeNote({ id: "n1", deleted: true, updatedAt: NOW - 60_000 }), makeNote({ id: "n2", title: "Viva", html: "<p>hola</p>" })),
    },
  });
});

afterEach(() => {
  cleanup();
  resetPageStore();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

function blobText(blob: Blob): Promise<string> {
  return new Promise((ok) => {
    const reader = new FileReader();
    reader.onload = () => ok(String(reader.result));
    reader.readAsText(blob);
  });
}

const rows = () => screen.queryAllByRole("button", { name: "Restaurar" }).map((b) => b.closest(".set-row") as HTMLElement);

describe("DataPage", () => {
  it("lists the trash notes first at the same moment and restores an entry with a notice", () => {
    render(<DataPage />);
    expect(rows().map((r) => r.querySelector("b")?.textContent)).toEqual(["Nota sin título", "Regar", "Casa"]);
    expect(rows()[1].querySelector("small")?.textContent).toBe("Tarea · eliminada hace 1 min");
    fireEvent.click(within(rows()[0]).getByRole("button"));
    expect(useStore.getState().data.notes.n1.deleted).toBe(false);
    expect(useStore.getState().toasts.map((t) => t.title)).toEqual(["«Nota sin título» restaurado"]);
    expect(rows().map((r) => r.querySelector("b")?.textContent)).toEqual(["Regar", "Casa"]);
  });

  it("says when the trash is empty", () => {
    seedPageStore({ data: { folders: {}, lists: {}, items: {}, notes: {} } });
    render(<DataPage />);
    expect(screen.getByText("La papelera está vacía.")).toBeTruthy();
  });

  it.each([
    ["Markdown", "vindle.md", "text/markdown", "# Vindle\n\n## Viva\n\nhola\n"],
    ["JSON", "vindle.json", "application/json", null],
  ])("%s saves %s as a download and says so", async (button, name, type, text) => {
    const blobs: Blob[] = [];
    vi.stubGlobal("URL", { createObjectURL: (b: Blob) => (blobs.push(b), "blob:x"), revokeObjectURL: vi.fn() });
    const clicked = vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
      expect([this.download, this.getAttribute("href")]).toEqual([name, "blob:x"]);
    });
    render(<DataPage />);
    fireEvent.click(screen.getByRole("button", { name: button }));
    expect(clicked).toHaveBeenCalledTimes(1);
    expect(blobs[0].type).toBe(type);
    const saved = await blobText(blobs[0]);
    if (text) expect(saved).toBe(text);
    else expect(JSON.parse(saved).lists.l1.deleted).toBe(true);
    expect(useStore.getState().toasts.map((t) => t.title)).toEqual(["Exportado como " + name]);
  });
});
