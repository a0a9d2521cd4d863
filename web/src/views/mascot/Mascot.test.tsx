// @vitest-environment jsdom
import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { Mascot } from "./Mascot";
import { MOOD_NAMES } from "./moods";
import { BLINK, BREATH, motionState, stepAt } from "./motion";
import { pupilOffset, trackerState } from "./pupils";

afterEach(cleanup);

describe("Mascot", () => {
  it("draws an unknown mood as contento", () => {
    const { container } = render(<Mascot mood="furioso" />);
    expect(container.querySelector("svg")!.getAttribute("class")).toBe("vdl m-contento");
  });

  it.each(MOOD_NAMES.map((m) => [m]))("draws %s with its extra only at 44 px and above", (mood) => {
    const small = render(<Mascot mood={mood} size={38} />);
    expect(small.container.querySelector(".vdl-extra")).toBeNull();
    const big = render(<Mascot mood={mood} size={44} />);
    const hasExtra = !["contento", "habla", "sorpresa", "concentrado", "triste", "feliz"].includes(mood);
    expect(big.container.querySelector(".vdl-extra") !== null).toBe(hasExtra);
  });

  it("gives every mascot its own eye clip and blink delay", () => {
    const { container } = render(
      <>
        <Mascot />
        <Mascot />
      </>,
    );
    const ids = [...container.querySelectorAll("clipPath")].map((c) => c.id);
    expect(new Set(ids).size).toBe(2);
    const svg = container.querySelectorAll("svg")[1];
    expect(svg.querySelector("[clip-path]")!.getAttribute("clip-path")).toBe(`url(#${ids[1]})`);
    const lead = Number((svg.querySelector(".vdl-blink") as HTMLElement).dataset.lead);
    expect(lead % 10 === 0 && lead >= 0 && lead <= 3000).toBe(true);
  });

  it("draws closed eyes for duerme and the resting look of piensa", () => {
    const { container } = render(<Mascot mood="duerme" />);
    expect(container.querySelectorAll(".vdl-eye.closed")).toHaveLength(2);
    const piensa = render(<Mascot mood="piensa" />);
    const pupil = piensa.container.querySelector(".vdl-pupil") as HTMLElement;
    expect([pupil.dataset.lx, pupil.dataset.ly]).toEqual(["12", "-16"]);
  });

  it("shares one pointer listener among following mascots and none for still ones", () => {
    const a = render(<Mascot />);
    const b = render(<Mascot />);
    const still = render(<Mascot follow={false} />);
    expect(trackerState()).toEqual({ count: 2, listening: true });
    a.unmount();
    expect(trackerState()).toEqual({ count: 1, listening: true });
    b.unmount();
    still.unmount();
    expect(trackerState()).toEqual({ count: 0, listening: false });
  });
});

describe("pupilOffset", () => {
  const box = { left: 0, top: 0, width: 100, height: 100 };
  it.each([
    ["at the eyes' centre", { x: 50, y: 42 }, { x: 0, y: 0 }],
    ["far to the right", { x: 50 + 800, y: 42 }, { x: 14, y: 0 }],
    ["far below", { x: 50, y: 42 + 400 }, { x: 0, y: 22 }],
    ["200 px to the left", { x: 50 - 200, y: 42 }, { x: -7, y: 0 }],
  ])("%s", (_, pointer, want) => {
    const off = pupilOffset(box, pointer);
    expect(off.x).toBeCloseTo(want.x);
    expect(off.y).toBeCloseTo(want.y);
  });
});

describe("resting motion", () => {
  afterEach(() => {
    delete document.documentElement.dataset.still;
    vi.useRealTimers();
  });
  const whole = (c: HTMLElement) => (c.querySelector(".vdl-whole") as SVGGElement).style.transform;
  const blink = (c: HTMLElement) => (c.querySelector(".vdl-blink") as SVGGElement).style.transform;

  it("breathes in two steps and blinks in three, waking only when a step is due", () => {
    vi.useFakeTimers();
    vi.setSystemTime(0);
    const { container, unmount } = render(<Mascot />);
    const lead = Number((container.querySelector(".vdl-blink") as HTMLElement).dataset.lead);
    const seen = new Set<string>();
    const blinks = new Set<string>();
    let wakes = 0;
    // Two blink cycles: 9.2 s, about 5 breathing steps and 6 blinking ones.
    while (Date.now() < 2 * BLINK.ms) {
      expect(motionState().pending).toBe(true);
      const before = whole(container) + blink(container);
      vi.advanceTimersToNextTimer();
      wakes++;
      seen.add(whole(container));
      blinks.add(blink(container));
      // Each wake draws a new step.
      expect(whole(container) + blink(container)).not.toBe(before);
    }
    expect([...seen].sort()).toEqual(["scale(1, 1)", "scale(1.012, 0.992)"]);
    expect([...blinks].sort()).toEqual(["scaleY(0.08)", "scaleY(0.54)", "scaleY(1)"]);
    expect(wakes).toBeLessThanOrEqual(Math.ceil((2 * BLINK.ms) / (BREATH.ms / 2)) + 2 * 3 + 1);
    expect(blink(container)).toBe(stepAt(BLINK, Date.now() + lead).value);
    unmount();
    expect(motionState()).toEqual({ count: 0, pending: false });
  });

  it("stands still, with no timer, while the root says still; moves again when it no longer does", () => {
    vi.useFakeTimers();
    document.documentElement.dataset.still = "true";
    const { container, unmount } = render(<Mascot />);
    expect(whole(container)).toBe("");
    expect(motionState()).toEqual({ count: 1, pending: false });
    document.documentElement.dataset.still = "false";
    return Promise.resolve().then(() => {
      expect(whole(container)).toMatch(/^scale\(/);
      expect(motionState().pending).toBe(true);
      unmount();
    });
  });

  it("stops while the page is hidden", () => {
    vi.useFakeTimers();
    const hidden = vi.spyOn(document, "visibilityState", "get").mockReturnValue("hidden");
    const { unmount } = render(<Mascot />);
    expect(motionState().pending).toBe(false);
    hidden.mockReturnValue("visible");
    document.dispatchEvent(new Event("visibilitychange"));
    expect(motionState().pending).toBe(true);
    hidden.mockRestore();
    unmount();
  });
});
