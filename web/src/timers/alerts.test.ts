// Reminders and nudges at fixed local times. Times are built on the local calendar, so the
// expectations hold in both zones the suite runs in; the daylight-saving cases compute their
// moments from real time for the same reason.
import { describe, expect, it } from "vitest";
import type { ListType } from "../data/constants";
import { addDays, dayKey } from "../data/dates";
import { dueAlerts, type AlertItem, type AlertInput } from "./alerts";
import { nudgeKey, nudgeSlot } from "./nudges";
import { needsDone, reminderKey } from "./reminders";

const M = 60_000;
const DAY = "2026-03-05";
const TOMORROW = "2026-03-06";

function at(day: string, hm: string, s = 0): number {
  const [y, mo, d] = day.split("-").map(Number);
  const [h, mi] = hm.split(":").map(Number);
  return new Date(y, mo - 1, d, h, mi, s).getTime();
}

const LISTS: AlertInput["lists"] = {
  lt: { type: "tareas" },
  lm: { type: "reuniones" },
  lr: { type: "rutinas" },
  lx: { type: "tareas", deleted: true },
};

function item(over: Partial<AlertItem> = {}): AlertItem {
  return { id: "i1", listId: "lt", title: "Pagar luz", done: false, due: DAY, time: "15:00", remind: "A la hora", link: "", log: [], ...over };
}

function alertsAt(now: number, items: AlertItem[], opts: { rem?: boolean; meet?: boolean; fired?: string[] } = {}) {
  return dueAlerts({ items, lists: LISTS, notif: { rem: opts.rem ?? true, meet: opts.meet ?? true }, fired: new Set(opts.fired), now });
}

/** When `it` is reminded during the day `day` (and the night before), minute by minute. */
function remindedAt(it: AlertItem, opts: { rem?: boolean; meet?: boolean } = {}, day = it.due ?? DAY): string[] {
  const out: string[] = [];
  for (let t = at(addDays(day, -1), "12:00"); t < at(addDays(day, 1), "00:00"); t += M) {
    if (alertsAt(t + 30_000, [it], opts).length) out.push(dayKey(new Date(t)) === day ? fmt(t) : "antes " + fmt(t));
  }
  return out;
}

function fmt(t: number): string {
  const d = new Date(t);
  return String(d.getHours()).padStart(2, "0") + ":" + String(d.getMinutes()).padStart(2, "0");
}

function open(from: string, to: string, night = false): string[] {
  const out: string[] = [];
  for (let m = Number(from.slice(0, 2)) * 60 + Number(from.slice(3)); m <= Number(to.slice(0, 2)) * 60 + Number(to.slice(3)); m++) {
    out.push((night ? "antes " : "") + String(Math.floor(m / 60)).padStart(2, "0") + ":" + String(m % 60).padStart(2, "0"));
  }
  return out;
}

describe("when an item is reminded", () => {
  it.each<[string, Partial<AlertItem>, { rem?: boolean; meet?: boolean }, string[]]>([
    ["A la hora", { remind: "A la hora" }, {}, open("15:00", "15:05")],
    ["10 min antes", { remind: "10 min antes" }, {}, open("14:50", "14:55")],
    ["1 hora antes", { remind: "1 hora antes" }, {}, open("14:00", "14:05")],
    ["1 día antes", { remind: "1 día antes" }, {}, open("15:00", "15:05", true)],
    ["Sin aviso", { remind: "none" }, {}, []],
    ["an unknown lead", { remind: "2 horas antes" }, {}, []],
    ["reminders off", { remind: "A la hora" }, { rem: false }, []],
    ["a meeting: 10 minutes before whatever its lead", { listId: "lm", remind: "1 hora antes" }, {}, open("14:50", "14:55")],
    ["a meeting without a lead", { listId: "lm", remind: "none" }, { rem: false }, open("14:50", "14:55")],
    ["a meeting with meeting reminders off: its own lead", { listId: "lm", remind: "1 hora antes" }, { meet: false }, open("14:00", "14:05")],
    ["a meeting with both off", { listId: "lm", remind: "1 hora antes" }, { meet: false, rem: false }, []],
    ["a done item", { done: true }, {}, []],
    ["an item without a time", { time: "" }, {}, []],
    ["an item in a deleted list", { listId: "lx" }, {}, []],
    ["an item whose list is gone", { listId: "nope" }, {}, []],
    ["an item with an unreadable time", { time: "tarde" }, {}, []],
    ["at 00:30 with 1 hora antes: the night before", { time: "00:30", remind: "1 hora antes" }, {}, open("23:30", "23:35", true)],
    ["at 00:08 with 10 min antes: across midnight", { time: "00:08", remind: "10 min antes" }, {}, [...open("23:58", "23:59", true), ...open("00:00", "00:03")]],
  ])("%s", (_, over, opts, want) => {
    expect(remindedAt(item(over), opts)).toEqual(want);
  });

  it("an item without a due day is never reminded", () => {
    const it0 = item({ due: null });
    for (const hm of ["00:00", "15:00", "15:03", "23:59"]) expect(alertsAt(at(DAY, hm), [it0])).toEqual([]);
  });

  it("a reminder's moment is measured in real minutes across daylight-saving nights", () => {
    // Spring and autumn nights in Europe; ordinary nights where the clocks do not change.
    for (const [due, time, remind, lead] of [
      ["2026-03-29", "03:30", "1 hora antes", 60],
      ["2026-03-30", "00:30", "1 día antes", 1440],
      ["2026-10-25", "02:30", "1 hora antes", 60],
      ["2026-10-26", "00:30", "1 día antes", 1440],
    ] as const) {
      const moment = at(due, time) - lead * M;
      const it0 = item({ due, time, remind });
      expect(alertsAt(moment - M, [it0]), `${due} ${time}`).toEqual([]);
      expect(alertsAt(moment + 5 * M + 59_000, [it0])).toHaveLength(1);
      expect(alertsAt(moment + 6 * M, [it0])).toEqual([]);
      const [alert] = alertsAt(moment, [it0]);
      const word = dayKey(new Date(moment)) === due ? "Hoy" : addDays(dayKey(new Date(moment)), 1) === due ? "Mañana" : "lun, 30 mar";
      expect(alert).toMatchObject({ body: word + " a las " + time });
    }
  });
});

describe("what a reminder says", () => {
  it.each<[string, Partial<AlertItem>, { meet?: boolean }, number, object]>([
    ["a task", {}, {}, at(DAY, "15:02"), { title: "Recordatorio: Pagar luz", body: "Hoy a las 15:00", action: { kind: "done", label: "Hecho" } }],
    ["the day before", { due: TOMORROW, time: "09:00", remind: "1 día antes" }, {}, at(DAY, "09:00"), { body: "Mañana a las 09:00" }],
    ["the night before", { due: TOMORROW, time: "00:08", remind: "10 min antes" }, {}, at(DAY, "23:58"), { body: "Mañana a las 00:08" }],
    ["after midnight", { time: "00:08", remind: "10 min antes" }, {}, at(DAY, "00:02"), { body: "Hoy a las 00:08" }],
    ["a meeting", { listId: "lm", title: "Daily", time: "10:00" }, {}, at(DAY, "09:50"), { title: "Daily en 10 minutos", action: { kind: "done", label: "Hecho" } }],
    ["a meeting with a bare link", { listId: "lm", title: "Daily", time: "10:00", link: " meet.example.com/abc " }, {}, at(DAY, "09:50"), { action: { kind: "join", label: "Unirme", url: "https://meet.example.com/abc" } }],
    ["a meeting with an https link", { listId: "lm", time: "10:00", link: "https://x.example/a?b=1" }, {}, at(DAY, "09:50"), { action: { kind: "join", label: "Unirme", url: "https://x.example/a?b=1" } }],
    ["a meeting with an http link", { listId: "lm", time: "10:00", link: "HTTP://x.example" }, {}, at(DAY, "09:50"), { action: { kind: "join", label: "Unirme", url: "HTTP://x.example" } }],
    ["a meeting reminded by its own lead of 10", { listId: "lm", title: "Daily", time: "10:00", remind: "10 min antes" }, { meet: false }, at(DAY, "09:50"), { title: "Daily en 10 minutos" }],
    ["a meeting reminded by its own hour", { listId: "lm", title: "Daily", time: "10:00", remind: "1 hora antes" }, { meet: false }, at(DAY, "09:00"), { title: "Recordatorio: Daily" }],
  ])("%s", (_, over, opts, now, want) => {
    expect(alertsAt(now, [item(over)], opts)).toEqual([expect.objectContaining({ kind: "reminder", itemId: "i1", ...want })]);
  });
});

describe("each reminder fires once per key", () => {
  const it0 = item({ id: "i7", due: "2025-03-14", time: "09:30", remind: "10 min antes" });

  it("the key is the item, its day, its time and the lead", () => {
    expect(reminderKey(it0, 10)).toBe("i7|2025-03-14|09:30|10");
    expect(alertsAt(at("2025-03-14", "09:20"), [it0])[0].key).toBe("i7|2025-03-14|09:30|10");
  });

  it("a fired key does not fire again; a new day, time or lead does", () => {
    const fired = ["i7|2025-03-14|09:30|10"];
    expect(alertsAt(at("2025-03-14", "09:21"), [it0], { fired })).toEqual([]);
    expect(alertsAt(at("2025-03-14", "09:25"), [{ ...it0, time: "09:35" }], { fired })).toHaveLength(1);
    expect(alertsAt(at("2025-03-14", "08:30"), [{ ...it0, remind: "1 hora antes" }], { fired })).toHaveLength(1);
  });
});

describe("nudges", () => {
  const water = item({ id: "r1", listId: "lr", title: "Agua", due: DAY, time: "", remind: "none", goal: 8, unit: "vasos", counts: { [DAY]: 3 }, nudge: 2 });

  it.each<[string, AlertItem, string, string[], object | null]>([
    ["9:00 opens the first slot", water, "09:00", [], { key: nudgeKey("r1", DAY, 0), title: "Hora de: Agua", body: "Vas 3 de 8 vasos hoy.", action: { kind: "bump", label: "Sumar 1" } }],
    ["11:00", water, "11:00", [], { key: "nudge|r1|2026-03-05|1" }],
    ["11:01, already fired", water, "11:01", ["nudge|r1|2026-03-05|1"], null],
    ["11:01, not fired yet (the check came late)", water, "11:01", [], { key: "nudge|r1|2026-03-05|1" }],
    ["11:02: the slot is closed", water, "11:02", [], null],
    ["21:00", { ...water, nudge: 4 }, "21:00", [], { key: "nudge|r1|2026-03-05|3" }],
    ["21:01: past the nudge hours", { ...water, nudge: 4 }, "21:01", [], null],
    ["21:01 for hourly nudges", { ...water, nudge: 1 }, "21:01", [], null],
    ["8:59", { ...water, nudge: 1 }, "08:59", [], null],
    ["10:30 with hourly nudges: no catching up", { ...water, nudge: 1 }, "10:30", [], null],
    ["a goal of 1", { ...water, goal: 1, nudge: 1 }, "10:00", [], { body: "Todavía no lo marcaste hoy.", action: { kind: "bump", label: "Hecho" } }],
    ["no unit", { ...water, unit: "" }, "09:00", [], { body: "Vas 3 de 8 hoy." }],
    ["today met", { ...water, log: [DAY] }, "09:00", [], null],
    ["met yesterday only", { ...water, log: [addDays(DAY, -1)] }, "09:00", [], { key: "nudge|r1|2026-03-05|0" }],
    ["no nudges", { ...water, nudge: 0 }, "09:00", [], null],
    ["not a routine", { ...water, listId: "lt" }, "09:00", [], null],
  ])("%s", (_, it0, hm, fired, want) => {
    const got = alertsAt(at(DAY, hm, 40), [it0], { fired });
    expect(got).toEqual(want ? [expect.objectContaining({ kind: "nudge", itemId: "r1", ...want })] : []);
  });

  it("nudges stop when reminders are off", () => {
    expect(alertsAt(at(DAY, "11:00"), [water], { rem: false })).toEqual([]);
  });

  it.each([
    [1, ["09:00", "10:00", "11:00", "12:00", "13:00", "14:00", "15:00", "16:00", "17:00", "18:00", "19:00", "20:00", "21:00"]],
    [2, ["09:00", "11:00", "13:00", "15:00", "17:00", "19:00", "21:00"]],
    [3, ["09:00", "12:00", "15:00", "18:00", "21:00"]],
    [4, ["09:00", "13:00", "17:00", "21:00"]],
  ])("slots every %i hours open at %j for two minutes (21:00 for one)", (hours, starts) => {
    const openMinutes: string[] = [];
    for (let m = 0; m < 1440; m++) if (nudgeSlot(hours, m) !== null) openMinutes.push(String(Math.floor(m / 60)).padStart(2, "0") + ":" + String(m % 60).padStart(2, "0"));
    const want = starts.flatMap((s) => (s === "21:00" ? [s] : [s, s.slice(0, 3) + "01"]));
    expect(openMinutes).toEqual(want);
  });
});

describe("one check", () => {
  it("reminders first, then nudges, each in the items' order, skipping fired keys", () => {
    const items = [
      item({ id: "r1", listId: "lr", title: "Agua", time: "", nudge: 1 }),
      item({ id: "a", time: "11:00" }),
      item({ id: "b", listId: "lm", time: "11:10" }),
      item({ id: "r2", listId: "lr", title: "Leer", time: "", nudge: 2 }),
      item({ id: "c", time: "11:01", remind: "A la hora" }),
    ];
    const got = alertsAt(at(DAY, "11:01"), items, { fired: ["c|2026-03-05|11:01|0"] });
    expect(got.map((a) => [a.kind, a.itemId])).toEqual([
      ["reminder", "a"],
      ["reminder", "b"],
      ["nudge", "r1"],
      ["nudge", "r2"],
    ]);
    expect(new Set(got.map((a) => a.key)).size).toBe(got.length);
  });
});

describe("a reminder's Hecho never reopens an item", () => {
  const now = at(DAY, "15:01");
  it.each<[string, Parameters<typeof needsDone>[0], ListType, boolean]>([
    ["an open task", { done: false, log: [] }, "tareas", true],
    ["a task done meanwhile", { done: true, log: [] }, "tareas", false],
    ["a task deleted for good", undefined, "tareas", false],
    ["a routine not yet logged today", { done: true, log: [addDays(DAY, -1)] }, "rutinas", true],
    ["a routine logged today", { done: true, log: [DAY] }, "rutinas", false],
  ])("%s", (_, it0, type, want) => {
    expect(needsDone(it0, type, now)).toBe(want);
  });
});
