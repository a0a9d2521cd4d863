// @vitest-environment jsdom
// The auto-hide panel's leave timer, driven as the page hears the pointer: a leave slides the
// panel back after the delay unless the pointer came back, and neither an older leave nor one heard
// before the page was laid out wider than the strip slides back a panel the pointer brought out.
import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { defaultSettings, useStore } from "../../store";
import { resetPageStore, seedPageStore } from "../../store/testing";
import { AUTOHIDE_LEAVE_MS } from "./layout";
import { useAutohideTimer } from "./useAutohideTimer";

function Panel() {
  const leave = useAutohideTimer();
  return (
    <>
      <div data-testid="panel" {...leave.handlers} />
      <button type="button" data-testid="strip" onClick={() => {
        leave.pointedIn();
        useStore.getState().revealPanel();
      }} />
    </>
  );
}

function setViewportWidth(width: number) {
  Object.defineProperty(window, "innerWidth", { configurable: true, value: width });
}

const revealed = () => useStore.getState().revealed;
const wait = (ms: number) => act(() => void vi.advanceTimersByTime(ms));

beforeEach(() => {
  vi.useFakeTimers();
  setViewportWidth(516);
  seedPageStore({ loaded: true, stage: "app", view: "notes", revealed: true, settings: { ...defaultSettings(), mode: "autohide" } });
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  resetPageStore();
});

describe("the leave timer", () => {
  it.each([
    ["a leave and nothing after", () => undefined, false],
    ["the pointer back over the panel", (el: Record<string, HTMLElement>) => fireEvent.pointerEnter(el.panel), true],
    // The panel slid back (another window took the focus) and the pointer brought it out again
    // from the strip before the older leave ran out.
    ["slid back, then out again from the strip", (el: Record<string, HTMLElement>) => {
      act(() => useStore.getState().slideBack({ popupOpen: false, typing: false }));
      fireEvent.click(el.strip);
    }, true],
  ])("%s", (_, after, stillOut) => {
    const { getByTestId } = render(<Panel />);
    const el = { panel: getByTestId("panel"), strip: getByTestId("strip") };
    fireEvent.pointerEnter(el.panel);
    fireEvent.pointerLeave(el.panel);
    wait(AUTOHIDE_LEAVE_MS / 2);
    after(el);
    wait(AUTOHIDE_LEAVE_MS);
    expect(revealed()).toBe(stillOut);
  });

  it("does not count a leave heard while the page is still laid out as the strip", () => {
    const { getByTestId } = render(<Panel />);
    setViewportWidth(6);
    fireEvent.pointerEnter(getByTestId("panel"));
    fireEvent.pointerLeave(getByTestId("panel"));
    wait(AUTOHIDE_LEAVE_MS * 2);
    expect(revealed()).toBe(true);
    // Laid out at its width, the panel the pointer leaves slides back.
    setViewportWidth(516);
    fireEvent.pointerEnter(getByTestId("panel"));
    fireEvent.pointerLeave(getByTestId("panel"));
    wait(AUTOHIDE_LEAVE_MS);
    expect(revealed()).toBe(false);
  });
});
