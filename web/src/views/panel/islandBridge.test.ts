import { describe, expect, it } from "vitest";
import { defaultFocus } from "../../data/focus";
import type { FocusState, Timer } from "../../data/focus";
import type { AppStore, Settings } from "../../store";
import { makeStore } from "../../store/testing";
import { byId, makeItem, makeList } from "../testing/fixtures";
import { islandModel, islandShows, islandSummary } from "./islandBridge";

const NOW = new Date(2026, 2, 5, 12, 0).getTime();
const MIN = 60_000;

const running = (id: string, msLeft: number, over: Partial<Timer> = {}): Timer =>
  ({ id, name: id, total: 30 * MIN, endAt: NOW + msLeft, left: null, done: false, ...over });
const paused = (id: string, left: number): Timer => ({ ...running(id, 0), left, endAt: 0 });
const focusRunning = (phase: FocusState["phase"], msLeft: number): FocusState => ({ ...defaultFocus(), phase, endAt: NOW + msLeft });

function state(over: Partial<AppStore> = {}, settings: Partial<Settings> = {}): AppStore {
  const { s, seed } = makeStore();
  seed({
    data: {
      folders: {},
      lists: byId(makeList({ id: "t", type: "tareas" }), makeList({ id: "m", type: "alimentacion" })),
      items: byId(
        makeItem({ id: "a", listId: "t", due: "2026-03-05" }),
        makeItem({ id: "b", listId: "t", due: "2026-03-01" }),
        makeItem({ id: "c", listId: "t", due: "2026-03-05", done: true }),
        makeItem({ id: "d", listId: "t", due: "2026-03-09" }),
        makeItem({ id: "e", listId: "t" }),
        makeItem({ id: "f", listId: "m", due: "2026-03-05" }),
      ),
      notes: {},
    },
  });
  const base = s();
  return { ...base, stage: "app", ...over, settings: { ...base.settings, place: "top", ...settings } };
}

describe("islandSummary", () => {
  it.each<[string, Partial<AppStore>, Partial<ReturnType<typeof islandSummary>>]>([
    ["nothing runs: today's open tasks due today or earlier", {}, { right: "Hoy · 2", ticking: false, brk: false }],
    ["a running focus block shows its clock", { focus: focusRunning("focus", 25 * MIN) }, { right: "25:00", ticking: true, brk: false }],
    ["a break is marked", { focus: focusRunning("break", 5 * MIN - 1) }, { right: "05:00", ticking: true, brk: true }],
    ["a paused focus block shows its time, not ticking", { focus: { ...defaultFocus(), phase: "focus", left: 61_000 } }, { right: "01:01", ticking: false }],
    ["the focus timer wins over countdowns", { focus: focusRunning("focus", 10 * MIN), timers: [running("x", MIN)] }, { right: "10:00" }],
    ["the countdown nearest its end", { timers: [running("a", 9 * MIN), paused("b", 3 * MIN), running("c", 5 * MIN)] }, { right: "03:00", ticking: false }],
    ["a tie goes to the first in the list", { timers: [running("a", 2 * MIN), paused("b", 2 * MIN)] }, { right: "02:00", ticking: true }],
    ["a finished countdown is not a clock", { timers: [running("a", 0, { done: true })] }, { right: "Hoy · 2" }],
    ["open reports whether the panel shows", { hidden: true }, { open: false }],
  ])("%s", (_case, over, want) => {
    expect(islandSummary("feliz", state(over), NOW)).toMatchObject({ mood: "feliz", open: true, ...want });
  });

  it("no open task due: just Hoy", () => {
    const s = state();
    s.index = makeStore().s().index;
    expect(islandSummary("contento", s, NOW).right).toBe("Hoy");
  });
});

describe("whether the island shows", () => {
  const shows = (over: Partial<AppStore>, settings: Partial<Settings> = {}, toasts = 0) => {
    const s = state(over, settings);
    return islandShows(s, islandSummary("contento", s, NOW), toasts);
  };

  it.each<[string, Partial<AppStore>, Partial<Settings>, number, boolean]>([
    ["always: a hidden panel, nothing running", { hidden: true }, { islandMode: "always" }, 0, true],
    ["auto: a hidden panel, nothing running", { hidden: true }, { islandMode: "auto" }, 0, false],
    ["auto: a countdown runs", { hidden: true, timers: [running("a", MIN)] }, { islandMode: "auto" }, 0, true],
    ["auto: a finished countdown waits", { hidden: true, timers: [running("a", 0, { done: true })] }, { islandMode: "auto" }, 0, true],
    ["auto: a paused focus block", { hidden: true, focus: { ...defaultFocus(), phase: "focus", left: MIN } }, { islandMode: "auto" }, 0, true],
    ["auto: a notice is up", { hidden: true }, { islandMode: "auto" }, 1, true],
    ["auto: the panel is open", { hidden: false }, { islandMode: "auto" }, 0, true],
    ["side placement never", { hidden: true }, { place: "side", islandMode: "always" }, 0, false],
    ["onboarding never", { hidden: true, stage: "welcome" }, { islandMode: "always" }, 0, false],
  ])("%s", (_case, over, settings, toasts, want) => {
    expect(shows(over, settings, toasts)).toBe(want);
  });
});

describe("the island's model", () => {
  it("carries the look and the notices of the top placement", () => {
    const s = state({ toasts: [{ id: "t1", title: "Hola", actions: [{ label: "Deshacer", run: () => {} }] }] },
      { reduceTransparency: false, glass: 0.4, mascotAnim: false, monitor: 2 });
    expect(islandModel(s, "aviso", { dark: true, tone: "20, 18, 28" }, NOW)).toMatchObject({
      mood: "aviso", show: true, dark: true, monitor: 2, glass: 0.4, tone: "20, 18, 28", still: true,
      toasts: [{ id: "t1", title: "Hola", actions: ["Deshacer"] }],
    });
  });

  it("side placement sends no notices; opaque glass sends 1", () => {
    const s = state({ toasts: [{ id: "t1", title: "Hola" }] }, { place: "side", reduceTransparency: true });
    expect(islandModel(s, "contento", { dark: false, tone: "" }, NOW)).toMatchObject({ show: false, glass: 1, toasts: [] });
  });
});
