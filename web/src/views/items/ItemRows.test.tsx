// @vitest-environment jsdom
import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { resetPageStore, seedPageStore } from "../../store/testing";
import { fixClock } from "../testing/clock";
import { byId, makeItem, makeList } from "../testing/fixtures";
import { ItemRows, ROWS_AT_ONCE } from "./ItemRows";

fixClock();

/** An IntersectionObserver whose targets are near the visible part while `near` says so. */
class FakeObserver {
  static near = false;
  static live = new Set<FakeObserver>();
  constructor(private readonly report: (entries: { isIntersecting: boolean }[]) => void) {}
  observe() {
    FakeObserver.live.add(this);
    // Like the browser: the first report comes right after observing starts.
    queueMicrotask(() => FakeObserver.live.has(this) && this.report([{ isIntersecting: FakeObserver.near }]));
  }
  disconnect() {
    FakeObserver.live.delete(this);
  }
}

const items = Array.from({ length: ROWS_AT_ONCE * 2 + 5 }, (_, i) => makeItem({ id: `i${i}`, listId: "l1", title: `Tarea ${i}` }));

beforeEach(() => {
  seedPageStore({ data: { folders: {}, lists: byId(makeList({ id: "l1", type: "tareas" })), items: byId(...items), notes: {} } });
  FakeObserver.near = false;
});
afterEach(() => {
  cleanup();
  resetPageStore();
  vi.unstubAllGlobals();
  FakeObserver.live.clear();
});

const titles = () => [...document.querySelectorAll(".row-title")].map((e) => e.textContent);
const rest = () => document.querySelector<HTMLElement>(".rows-rest");
const flush = () => act(async () => {});

describe("a long run of rows", () => {
  it("draws a screenful, then more each time its end comes near, until every row is drawn", async () => {
    vi.stubGlobal("IntersectionObserver", FakeObserver);
    render(<ItemRows items={items} />);
    await flush();
    expect(titles()).toEqual(items.slice(0, ROWS_AT_ONCE).map((it) => it.title));
    expect(rest()!.style.height).toBe(`${(items.length - ROWS_AT_ONCE) * 44}px`);

    // Scrolled near the end: a watcher per step keeps drawing while the end stays near.
    FakeObserver.near = true;
    act(() => [...FakeObserver.live].forEach((o) => o.observe()));
    await flush();
    await flush();
    expect(titles()).toEqual(items.map((it) => it.title));
    expect(rest()).toBeNull();
    expect(FakeObserver.live.size).toBe(0);
  });

  it("stays at a screenful while the user does not scroll", async () => {
    vi.stubGlobal("IntersectionObserver", FakeObserver);
    render(<ItemRows items={items} />);
    await flush();
    await flush();
    expect(titles()).toHaveLength(ROWS_AT_ONCE);
  });

  it("draws every row where nothing tells what is visible, and a short run whole", () => {
    vi.stubGlobal("IntersectionObserver", undefined);
    const { unmount } = render(<ItemRows items={items} />);
    expect(titles()).toHaveLength(items.length);
    unmount();
    vi.stubGlobal("IntersectionObserver", FakeObserver);
    render(<ItemRows items={items.slice(0, 3)} />);
    expect(titles()).toEqual(["Tarea 0", "Tarea 1", "Tarea 2"]);
    expect(rest()).toBeNull();
  });
});
