import { afterEach, describe, expect, it, vi } from "vitest";
import type { AppStore } from "../../store";
import { makeStore } from "../../store/testing";
import { createWindowPresence, PRESENCE_SETTLE_MS } from "./windowPresence";

afterEach(() => vi.useRealTimers());

// The panel's window as the page sees it, the requests the page sends, and the panel root's
// visibility effect (a request after every change of `hidden` or `quiet`, as React runs it).
function panel(start: Partial<AppStore> & { hidden: boolean }) {
  vi.useFakeTimers();
  const t = makeStore();
  t.seed({ loaded: true, stage: "app", ...start });
  const page = { hidden: start.hidden };
  const sent: string[] = [];
  const waiting: Array<() => void> = [];
  const answerLater = () => new Promise<void>((resolve) => waiting.push(resolve));
  const presence = createWindowPresence({
    store: t.store,
    pageHidden: () => page.hidden,
    show: (focus) => {
      sent.push(focus ? "show" : "show quietly");
      return answerLater();
    },
    hide: () => {
      sent.push("hide");
      return answerLater();
    },
    now: () => Date.now(),
  });
  t.store.subscribe((s, prev) => {
    if (s.hidden === prev.hidden && s.quiet === prev.quiet) return;
    presence.request(!s.hidden, !(s.settings.place === "top" && s.quiet));
  });
  return {
    s: t.s,
    sent,
    presence,
    /** The page's visibility changes (the web view's report arrives). */
    windowSays: (hidden: boolean) => {
      page.hidden = hidden;
      presence.visibilityChanged();
    },
    /** The program answers every request in flight. */
    answer: async () => {
      for (const resolve of waiting.splice(0)) resolve();
      await vi.advanceTimersByTimeAsync(0);
    },
    wait: (ms: number) => vi.advanceTimersByTimeAsync(ms),
  };
}

describe("the window hidden behind the page's back", () => {
  it("a close through the window manager: the store follows once the report has held, and sends nothing back", async () => {
    const p = panel({ hidden: false });
    p.windowSays(true);
    await p.wait(PRESENCE_SETTLE_MS - 1);
    expect(p.s().hidden).toBe(false);
    await p.wait(1);
    expect(p.s().hidden).toBe(true);
    expect(p.sent).toEqual([]);
  });

  it.each<[string, (s: AppStore) => void]>([
    ["a countdown's end", (s) => s.finishTimers([])],
    ["a reminder", (s) => s.showPanel({ reveal: true })],
    ["the toggle shortcut's first press", (s) => s.toggleFromShortcut()],
  ])("after the close, %s shows the window again", async (_name, show) => {
    const p = panel({ hidden: false });
    p.windowSays(true);
    await p.wait(PRESENCE_SETTLE_MS);
    show(p.s());
    expect(p.sent).toEqual(["show"]);
    await p.answer();
    p.windowSays(false);
    await p.wait(PRESENCE_SETTLE_MS * 3);
    expect(p.s().hidden).toBe(false);
    expect(p.sent).toEqual(["show"]);
  });

  it("minimised and restored: the store follows both ways and the minimised window is never withdrawn", async () => {
    const p = panel({ hidden: false });
    p.windowSays(true);
    await p.wait(PRESENCE_SETTLE_MS);
    expect(p.s().hidden).toBe(true);
    p.windowSays(false);
    await p.wait(PRESENCE_SETTLE_MS);
    expect(p.s().hidden).toBe(false);
    expect(p.sent).not.toContain("hide");
  });

  it("a report undone within the settle time changes nothing", async () => {
    const p = panel({ hidden: false });
    p.windowSays(true);
    await p.wait(PRESENCE_SETTLE_MS / 2);
    p.windowSays(false);
    await p.wait(PRESENCE_SETTLE_MS * 3);
    expect(p.s().hidden).toBe(false);
    expect(p.sent).toEqual([]);
  });

  it.each<[string, Partial<AppStore>]>([
    ["onboarding", { stage: "setup" }],
    ["before the load", { loaded: false }],
  ])("%s: the store is left alone", async (_name, start) => {
    const p = panel({ hidden: false, ...start });
    p.windowSays(true);
    await p.wait(PRESENCE_SETTLE_MS * 3);
    expect(p.s().hidden).toBe(false);
  });

  it("a comparison still pending when the watch stops is dropped", async () => {
    const p = panel({ hidden: false });
    p.windowSays(true);
    p.presence.stop();
    await p.wait(PRESENCE_SETTLE_MS * 3);
    expect(p.s().hidden).toBe(false);
  });
});

describe("the page's own requests are not taken for changes from outside", () => {
  it.each([
    ["a hide then a show: the hide's late report does not hide the shown panel", false, ["hide", "show"]],
    ["a show then a hide: the show's late report does not bring the panel back", true, ["show", "hide"]],
  ])("%s", async (_name, startHidden, want) => {
    const p = panel({ hidden: startHidden });
    p.s().toggleFromShortcut();
    await p.answer();
    p.s().toggleFromShortcut();
    p.windowSays(!startHidden); // the first request's report, while the second is in flight
    await p.wait(PRESENCE_SETTLE_MS * 3);
    await p.answer();
    await p.wait(PRESENCE_SETTLE_MS - 100);
    p.windowSays(startHidden);
    await p.wait(PRESENCE_SETTLE_MS * 3);
    expect(p.s().hidden).toBe(startHidden);
    expect(p.sent).toEqual(want);
  });

  it("the page's own hide reported late keeps the panel hidden and sends nothing more", async () => {
    const p = panel({ hidden: false });
    p.s().toggleFromShortcut();
    await p.wait(PRESENCE_SETTLE_MS * 2);
    p.windowSays(true);
    await p.answer();
    await p.wait(PRESENCE_SETTLE_MS * 3);
    expect(p.s().hidden).toBe(true);
    expect(p.sent).toEqual(["hide"]);
  });
});

describe("the window shown behind the page's back", () => {
  it("a second start shows the hidden panel: the store follows, so the toggle shortcut hides at its first press", async () => {
    const p = panel({ hidden: true });
    p.windowSays(false);
    await p.wait(PRESENCE_SETTLE_MS);
    expect(p.s().hidden).toBe(false);
    await p.answer();
    p.s().toggleFromShortcut();
    expect(p.s().hidden).toBe(true);
    expect(p.sent[p.sent.length - 1]).toBe("hide");
  });

  it.each([
    ["before", true],
    ["after", false],
  ])("the tray's toggle on a hidden panel, its report arriving %s the event: the toggle decides", async (_name, reportFirst) => {
    const p = panel({ hidden: true });
    if (reportFirst) p.windowSays(false);
    await p.wait(50);
    p.s().toggleFromTray();
    if (!reportFirst) p.windowSays(false);
    await p.answer();
    await p.wait(PRESENCE_SETTLE_MS * 3);
    expect(p.s().hidden).toBe(false);
    expect(p.sent).toEqual(["show"]);
  });
});
