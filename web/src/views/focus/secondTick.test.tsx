// @vitest-environment jsdom
// The clocks of one page on its one second tick: the rail's badge and the focus ring change in the
// same commit (one frame a second, not one per clock), and nothing ticks while the page is hidden;
// on showing, every clock is right at once.
import { act, render } from "@testing-library/react";
import { Profiler, type ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useStore } from "../../store";
import { seedPageStore } from "../../store/testing";
import { TimerBadgeSlot } from "../nav/TimerBadgeSlot";
import { renderTestsAt } from "../testing/viewClock";
import { FocusRing } from "./FocusRing";
import { onEverySecond } from "./secondTick";

const NOW = new Date(2026, 2, 5, 10, 0).getTime();
const M = 60_000;

renderTestsAt(NOW);

let visibility: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  visibility = vi.spyOn(document, "visibilityState", "get").mockReturnValue("visible");
});
afterEach(() => visibility.mockRestore());

function setPageHidden(hidden: boolean): void {
  visibility.mockReturnValue(hidden ? "hidden" : "visible");
  act(() => {
    document.dispatchEvent(new Event("visibilitychange"));
  });
}

/** Renders the rail's clock and the ring with a block running; counts the commits React makes. */
function renderBothClocks() {
  seedPageStore({ focus: { ...useStore.getState().focus, phase: "focus", endAt: NOW + 25 * M, left: null } });
  const commits = { count: 0 };
  const counted = (children: ReactNode) => (
    <Profiler id="clocks" onRender={() => commits.count++}>
      {children}
    </Profiler>
  );
  render(
    counted(
      <>
        <TimerBadgeSlot>{(b) => <span className="rail-time">{b.text}</span>}</TimerBadgeSlot>
        <FocusRing focus={useStore.getState().focus} />
      </>,
    ),
  );
  const texts = () => [document.querySelector(".rail-time")!.textContent, document.querySelector(".fring b")!.textContent];
  commits.count = 0;
  return { commits, texts };
}

const advance = (ms: number) => act(() => void vi.advanceTimersByTime(ms));

describe("the page's second tick", () => {
  it("moves every running clock in one commit a second, from one timer", () => {
    const { commits, texts } = renderBothClocks();
    expect(vi.getTimerCount()).toBe(1);
    advance(1000);
    expect(texts()).toEqual(["24:59", "24:59"]);
    for (let i = 0; i < 9; i++) advance(1000);
    expect(commits.count).toBe(10);
    expect(texts()).toEqual(["24:50", "24:50"]);
  });

  it("stops while the page is hidden and catches up in one commit on showing", () => {
    const { commits, texts } = renderBothClocks();
    setPageHidden(true);
    expect(vi.getTimerCount()).toBe(0);
    advance(60_000);
    expect(commits.count).toBe(0);
    expect(texts()).toEqual(["25:00", "25:00"]);
    setPageHidden(false);
    expect(commits.count).toBe(1);
    expect(texts()).toEqual(["24:00", "24:00"]);
    advance(1000);
    expect(texts()).toEqual(["23:59", "23:59"]);
  });

  it("runs only while someone listens, and a listener that left is not called again", () => {
    const first = vi.fn();
    const second = vi.fn();
    const stopFirst = onEverySecond(first);
    const stopSecond = onEverySecond(second);
    expect(vi.getTimerCount()).toBe(1);
    vi.advanceTimersByTime(1000);
    stopFirst();
    stopFirst();
    vi.advanceTimersByTime(1000);
    expect([first.mock.calls.length, second.mock.calls.length]).toEqual([1, 2]);
    stopSecond();
    expect(vi.getTimerCount()).toBe(0);
    setPageHidden(true);
    setPageHidden(false);
    expect(vi.getTimerCount()).toBe(0);
  });
});
