// @vitest-environment jsdom
// The clocks of one page on its one second tick: one timer moves the rail's badge and the focus
// ring together, without a render, and nothing ticks while the page is hidden; on showing, every
// clock catches up.
import { act, render } from "@testing-library/react";
import { Profiler, type ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useStore } from "../../store";
import { seedPageStore } from "../../store/testing";
import { formatClock } from "../../timers/clock";
import { TimerBadgeSlot } from "../nav/TimerBadgeSlot";
import { renderTestsAt } from "../testing/viewClock";
import { FocusRing } from "./FocusRing";
import { onEverySecond } from "./secondTick";
import { clockBoxStyle } from "./useSecondTick";

const NOW = new Date(2026, 2, 5, 10, 0).getTime();
const M = 60_000;

renderTestsAt(NOW);

let visibility: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval", "Date"] });
  vi.setSystemTime(NOW);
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
        <TimerBadgeSlot>{(b, clock) => <span ref={clock} className="rail-time">{b.text}</span>}</TimerBadgeSlot>
        <FocusRing focus={useStore.getState().focus} />
      </>,
    ),
  );
  const texts = () => [document.querySelector(".rail-time")!.textContent, document.querySelector(".fring b")!.textContent];
  commits.count = 0;
  return { commits, texts };
}

const advance = (ms: number) => act(() => void vi.advanceTimersByTime(ms));
/** What a 25-minute block's clock shows `seconds` after it started. */
const clockAt = (seconds: number) => formatClock(25 * M - seconds * 1000);
describe("the page's second tick", () => {
  it("moves every running clock once a second from one timer, together, with no render", () => {
    const { commits, texts } = renderBothClocks();
    expect(vi.getTimerCount()).toBe(1);
    for (let second = 1; second <= 10; second++) {
      advance(999);
      expect(texts()).toEqual([clockAt(second - 1), clockAt(second - 1)]);
      advance(1);
      expect(texts()).toEqual([clockAt(second), clockAt(second)]);
    }
    expect(commits.count).toBe(0);
  });

  it("stops while the page is hidden and catches up on showing", () => {
    const { commits, texts } = renderBothClocks();
    advance(1000);
    setPageHidden(true);
    expect(vi.getTimerCount()).toBe(0);
    advance(60_000);
    expect(texts()).toEqual(["24:59", "24:59"]);
    setPageHidden(false);
    expect(texts()).toEqual(["23:59", "23:59"]);
    expect(commits.count).toBe(0);
    advance(1000);
    expect(texts()).toEqual(["23:58", "23:58"]);
  });

  it("leaves the current clock drawn after a render that finds nothing to change", () => {
    // The badge shows the countdown nearest its end. A paused one at 8 s, then the running one
    // passes it; when that one is removed, React renders the paused one again, the very props of
    // its last render, and would leave the drawn clock of the removed one (and nothing ticks now).
    const timer = (id: string, name: string, left: number | null) =>
      ({ id, name, total: 10_000, endAt: left === null ? NOW + 10_000 : 0, left, done: false });
    seedPageStore({ focus: { ...useStore.getState().focus, phase: "idle" }, timers: [timer("a", "Horno", null), timer("b", "Té", 8_000)] });
    render(<TimerBadgeSlot>{(b, clock) => <span ref={clock} className="ftime" data-tip={b.label}>{b.text}</span>}</TimerBadgeSlot>);
    const badge = () => [document.querySelector(".ftime")!.textContent, document.querySelector(".ftime")!.getAttribute("data-tip")];
    expect(badge()).toEqual(["00:08", "Té"]);
    advance(3000);
    expect(badge()).toEqual(["00:07", "Horno"]);
    act(() => useStore.getState().updateTimers((ts) => ts.filter((t) => t.id !== "a")));
    expect(badge()).toEqual(["00:08", "Té"]);
    expect(vi.getTimerCount()).toBe(0);
  });

  it("keeps a clock's box as wide as its text, also when the hour ends", () => {
    seedPageStore({ focus: { ...useStore.getState().focus, phase: "focus", endAt: NOW + 60 * M + 2000, left: null } });
    render(
      <TimerBadgeSlot>
        {(b, clock) => <span ref={clock} className="clock-box" style={clockBoxStyle(b.text)}>{b.text}</span>}
      </TimerBadgeSlot>,
    );
    const box = document.querySelector<HTMLElement>(".clock-box")!;
    const shown = () => [box.textContent, box.style.getPropertyValue("--chars")];
    expect(shown()).toEqual(["1:00:02", "7"]);
    advance(2000);
    expect(shown()).toEqual(["1:00:00", "7"]);
    advance(1000);
    expect(shown()).toEqual(["59:59", "5"]);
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
