// @vitest-environment jsdom
// One change per frame: what waits runs in later frames in order, an owner waits once, a dropped
// change never runs, and a page that gets no frames does not hold its changes back for good.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { drawInOwnFrame, dropOwnFrame } from "./ownFrame";

const FRAME_MS = 16;

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date", "requestAnimationFrame", "cancelAnimationFrame"] });
  vi.setSystemTime(0);
});
afterEach(() => {
  // Lets the last change's frames end, so the next test starts with none under way.
  vi.advanceTimersByTime(10 * FRAME_MS);
  vi.useRealTimers();
});

describe("drawInOwnFrame", () => {
  it("runs a change at once, the next ones a frame apart each, an owner's once, a dropped one never", () => {
    const ran: string[] = [];
    const [a, b, c, d] = [{}, {}, {}, {}];
    drawInOwnFrame(a, () => ran.push("a"));
    drawInOwnFrame(b, () => ran.push("b"));
    drawInOwnFrame(b, () => ran.push("b again"));
    drawInOwnFrame(c, () => ran.push("c"));
    drawInOwnFrame(d, () => ran.push("d"));
    dropOwnFrame(c);
    expect(ran).toEqual(["a"]);
    const frames: string[] = [];
    for (let i = 0; i < 8; i++) {
      const before = ran.length;
      vi.advanceTimersByTime(FRAME_MS);
      frames.push(ran.slice(before).join());
    }
    // Each later change runs in a frame after the one that drew the change before it.
    const drawn = frames.join("|").replace(/^\|+|\|+$/g, "");
    expect(drawn).toBe("b||d");
    expect(vi.getTimerCount()).toBe(0);
  });

  it("stops asking for frames when what waited is dropped, and draws the next change at once", () => {
    const ran: string[] = [];
    drawInOwnFrame(ran, () => ran.push("first"));
    const later = {};
    drawInOwnFrame(later, () => ran.push("dropped"));
    dropOwnFrame(later);
    expect(vi.getTimerCount()).toBe(0);
    drawInOwnFrame(later, () => ran.push("next"));
    expect(ran).toEqual(["first", "next"]);
  });

  it("does not hold changes back for good on a page that gets no frames", () => {
    const ran: string[] = [];
    drawInOwnFrame(ran, () => ran.push("first"));
    const later = {};
    drawInOwnFrame(later, () => ran.push("waits"));
    vi.setSystemTime(999);
    drawInOwnFrame({}, () => ran.push("still waits"));
    expect(ran).toEqual(["first"]);
    // A second without frames: the page is not being drawn, so nothing shares a frame.
    vi.setSystemTime(1000);
    drawInOwnFrame({}, () => ran.push("after the stall"));
    expect(ran).toEqual(["first", "waits"]);
  });
});
