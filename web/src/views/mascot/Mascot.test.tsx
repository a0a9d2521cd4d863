// @vitest-environment jsdom
import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { Mascot } from "./Mascot";
import { MOOD_NAMES } from "./moods";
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
    const delay = (svg.querySelector(".vdl-blink") as HTMLElement).style.animationDelay;
    expect(delay).toMatch(/^-\d\.\d\ds$/);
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
