import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { defaultFocus } from "../../data/focus";
import type { Timer } from "../../data/focus";
import { byId, makeItem, makeList } from "../testing/fixtures";
import type { AppData } from "../../data/records";
import { DataIndexer } from "../../store/dataIndex";
import { somethingRuns, timerBadge, todayStats } from "./figures";
import { todayHeading } from "./TodayCard";

const NOW = new Date(2026, 2, 5, 10, 0).getTime();
const timer = (over: Partial<Timer> & { id: string }): Timer => ({ name: "T", total: 600_000, endAt: 0, left: null, done: false, ...over });

describe("timer badge", () => {
  it.each([
    ["nothing", defaultFocus(), [], null],
    ["a running block", { ...defaultFocus(), phase: "focus" as const, endAt: NOW + 90_000 }, [], { text: "01:30", brk: false, label: "Enfoque" }],
    ["a paused break", { ...defaultFocus(), phase: "break" as const, endAt: 1, left: 300_000 }, [], { text: "05:00", brk: true, label: "Descanso" }],
    [
      "the countdown nearest its end",
      defaultFocus(),
      [timer({ id: "a", name: "Horno", endAt: NOW + 120_000 }), timer({ id: "b", name: "Té", endAt: 1, left: 60_000 }), timer({ id: "c", name: "Listo", done: true, left: 0 })],
      { text: "01:00", brk: false, label: "Té" },
    ],
    [
      "a paused block over a running countdown",
      { ...defaultFocus(), phase: "focus" as const, endAt: 1, left: 600_000 },
      [timer({ id: "a", endAt: NOW + 5_000 })],
      { text: "10:00", brk: false, label: "Enfoque" },
    ],
  ])("%s", (_, focus, timers, want) => {
    expect(timerBadge(focus, timers, NOW)).toEqual(want);
  });

  it("ticks only while a clock runs", () => {
    const paused = { ...defaultFocus(), phase: "focus" as const, endAt: 1, left: 600_000 };
    expect(somethingRuns(paused, [])).toBe(false);
    expect(somethingRuns(paused, [timer({ id: "a", endAt: NOW + 5_000 })])).toBe(true);
    expect(somethingRuns(defaultFocus(), [timer({ id: "a", endAt: NOW, done: true, left: 0 })])).toBe(false);
  });
});

describe("today figures", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(NOW);
  });
  afterEach(() => vi.useRealTimers());

  const data = () => {
    const lists = byId(
      makeList({ id: "t", type: "tareas" }),
      makeList({ id: "m", type: "reuniones" }),
      makeList({ id: "r", type: "rutinas" }),
      makeList({ id: "gone", type: "tareas", deleted: true }),
    );
    const items = byId(
      makeItem({ id: "late", listId: "t", due: "2026-03-01" }),
      makeItem({ id: "today", listId: "t", due: "2026-03-05" }),
      makeItem({ id: "doneToday", listId: "t", due: "2026-03-05", done: true }),
      makeItem({ id: "tomorrow", listId: "t", due: "2026-03-06" }),
      makeItem({ id: "routine", listId: "r", due: "2026-03-05" }),
      makeItem({ id: "m1", listId: "m", due: "2026-03-05", time: "09:29", title: "Muy temprano" }),
      makeItem({ id: "m2", listId: "m", due: "2026-03-05", time: "09:30", title: "Justo" }),
      makeItem({ id: "m3", listId: "m", due: "2026-03-05", time: "11:00", title: "Después" }),
      makeItem({ id: "deletedList", listId: "gone", due: "2026-03-01" }),
      makeItem({ id: "deleted", listId: "t", due: "2026-03-01", deleted: true }),
    );
    return { folders: {}, lists, items, notes: {} };
  };

  const stats = (d: AppData) => todayStats(new DataIndexer(d).current.days, d.lists, new Date(NOW));

  it("counts due tasks, today's progress and the next meeting", () => {
    const s = stats(data());
    expect(s.due).toBe(2);
    expect(s.total).toBe(6);
    expect(s.done).toBe(1);
    expect(s.next?.id).toBe("m2");
  });

  it("has no next meeting once they are all more than 30 minutes past or done", () => {
    const d = data();
    d.items.m2 = { ...d.items.m2, done: true };
    d.items.m3 = { ...d.items.m3, time: "09:00" };
    expect(stats(d).next).toBeNull();
  });
});

describe("the Today card's heading", () => {
  it.each([
    [new Date(2026, 2, 5, 10), "Hoy · jue, 5 mar"],
    [new Date(2026, 8, 13, 23, 59), "Hoy · dom, 13 sept"],
    [new Date(2027, 0, 1, 0, 0), "Hoy · vie, 1 ene"],
  ])("%s → %s", (d, want) => expect(todayHeading(d)).toBe(want));

  it("matches the engine's es-AR text with its full stops removed", () => {
    const d = new Date(2026, 2, 5, 10);
    const engine = d.toLocaleDateString("es-AR", { weekday: "short", day: "numeric", month: "short" }).replace(/\./g, "");
    expect(todayHeading(d)).toBe(`Hoy · ${engine}`);
  });
});
