// The reminder check on a store with a fixed clock: each reminder or nudge fires once per key, with
// its effects on the panel, the mood, the chime and the notices; the notices' buttons act only on
// what they were raised for. Which items are due when is covered beside `dueAlerts`.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Item } from "../data/records";
import { byId, makeItem, makeList } from "../views/testing/fixtures";
import { addDays } from "../data/dates";
import { activeItems } from "../store";
import { ALERT_CHECK_MS, alertCandidates, runAlertCheck, startReminderCheck } from "./alertCheck";
import { dueAlerts } from "./alerts";
import { M, makeEngine } from "./testing";

const DAY = "2026-03-05";
const at = (h: number, m: number, s = 0) => new Date(2026, 2, 5, h, m, s).getTime();

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

function engineWith(...items: Item[]) {
  const e = makeEngine();
  const lists = byId(makeList({ id: "lt", type: "tareas" }), makeList({ id: "lm", type: "reuniones" }), makeList({ id: "lr", type: "rutinas" }));
  e.seed({ data: { folders: {}, lists, items: byId(...items), notes: {} } });
  e.s().setSettings({ mode: "autohide" });
  e.seed({ hidden: true, revealed: false });
  return e;
}

const task = (over: Partial<Item> = {}) => makeItem({ id: "i1", listId: "lt", title: "Pagar la luz", due: DAY, time: "15:00", remind: "A la hora", ...over });
const routine = (over: Partial<Item> = {}) => makeItem({ id: "r1", listId: "lr", title: "Tomar agua", nudge: 2, goal: 8, unit: "vasos", counts: { [DAY]: 3 }, ...over });

describe("a reminder", () => {
  it("shows and slides out the panel, flashes, chimes and raises its notice once over its window", () => {
    vi.setSystemTime(at(14, 59, 50));
    const e = engineWith(task());
    const stop = startReminderCheck(new Set(), e.env);
    expect(e.s().toasts).toEqual([]);
    vi.advanceTimersByTime(ALERT_CHECK_MS);
    expect(e.s()).toMatchObject({ hidden: false, revealed: true, moodFlash: { mood: "aviso", until: at(15, 0, 20) + 4000 } });
    expect(e.chime.mock.calls).toEqual([["aviso"]]);
    expect(e.s().toasts).toMatchObject([{ title: "Recordatorio: Pagar la luz", body: "Hoy a las 15:00", actions: [{ label: "Hecho" }] }]);
    const raised = vi.fn();
    const off = e.store.subscribe((s, prev) => s.toasts.length > prev.toasts.length && raised());
    vi.advanceTimersByTime(10 * M);
    stop();
    off();
    expect(raised).not.toHaveBeenCalled();
    expect(e.chime).toHaveBeenCalledTimes(1);
  });

  it("fired keys survive a stop and a restart of the check, not a new page", () => {
    vi.setSystemTime(at(15, 2));
    const e = engineWith(task());
    const fired = new Set<string>();
    startReminderCheck(fired, e.env)();
    startReminderCheck(fired, e.env)();
    expect(e.chime).toHaveBeenCalledTimes(1);
    runAlertCheck(e.env, new Set());
    expect(e.chime).toHaveBeenCalledTimes(2);
  });

  it("Hecho marks the item done, and leaves alone one that was marked done meanwhile", () => {
    vi.setSystemTime(at(15, 0));
    const e = engineWith(task(), task({ id: "i2", title: "Llamar" }));
    runAlertCheck(e.env, new Set());
    e.button("Recordatorio: Pagar la luz")();
    expect(e.s().data.items.i1.done).toBe(true);

    const done = e.button("Recordatorio: Llamar");
    e.s().toggleDone("i2");
    const stamp = e.s().data.items.i2.updatedAt;
    done();
    expect(e.s().data.items.i2).toMatchObject({ done: true, updatedAt: stamp });
  });

  it("a meeting with a link offers Unirme, which opens it over https", () => {
    vi.setSystemTime(at(9, 50));
    const e = engineWith(makeItem({ id: "m1", listId: "lm", title: "Daily", due: DAY, time: "10:00", link: "meet.example.com/abc" }));
    runAlertCheck(e.env, new Set());
    expect(e.s().toasts).toMatchObject([{ title: "Daily en 10 minutos", body: "Hoy a las 10:00", actions: [{ label: "Unirme" }] }]);
    e.button("Daily en 10 minutos")();
    expect(e.openExternal).toHaveBeenCalledWith("https://meet.example.com/abc");
  });

  it("a meeting link the system cannot open is told", async () => {
    vi.setSystemTime(at(9, 50));
    const e = engineWith(makeItem({ id: "m1", listId: "lm", title: "Daily", due: DAY, time: "10:00", link: "meet.example.com/abc" }));
    e.openExternal.mockImplementation(() => Promise.reject(new Error("no hay navegador")));
    runAlertCheck(e.env, new Set());
    e.button("Daily en 10 minutos")();
    await vi.waitFor(() => expect(e.s().toasts).toContainEqual(expect.objectContaining({ title: "No se pudo abrir el enlace", body: "no hay navegador" })));
  });
});

describe("a nudge", () => {
  it("flashes, chimes and raises its notice without touching the panel; its button adds one", () => {
    vi.setSystemTime(at(11, 0, 30));
    const e = engineWith(routine());
    runAlertCheck(e.env, new Set());
    expect(e.s()).toMatchObject({ hidden: true, revealed: false, moodFlash: { mood: "aviso" } });
    expect(e.chime).toHaveBeenCalledTimes(1);
    expect(e.s().toasts).toMatchObject([{ title: "Hora de: Tomar agua", body: "Vas 3 de 8 vasos hoy.", actions: [{ label: "Sumar 1" }] }]);
    e.button("Hora de: Tomar agua")();
    expect(e.s().data.items.r1.counts).toEqual({ [DAY]: 4 });
  });

  it("its button adds nothing once the day's goal was met meanwhile", () => {
    vi.setSystemTime(at(9, 0));
    const e = engineWith(routine({ goal: 1, unit: "", counts: {} }));
    runAlertCheck(e.env, new Set());
    const press = e.button("Hora de: Tomar agua");
    e.s().bumpHabit("r1", 1);
    const after = e.s().data.items.r1;
    press();
    expect(e.s().data.items.r1).toBe(after);
  });
});

it("with sounds off reminders and nudges raise their notices and moods without a chime", () => {
  vi.setSystemTime(at(15, 0));
  const e = engineWith(task(), routine({ nudge: 3 }));
  e.sound(false);
  runAlertCheck(e.env, new Set());
  expect(e.toastTitles()).toEqual(["Recordatorio: Pagar la luz", "Hora de: Tomar agua"]);
  expect(e.s().moodFlash?.mood).toBe("aviso");
  expect(e.chime).not.toHaveBeenCalled();
});

describe("the items a check looks at", () => {
  // Items due on every day around a daylight-saving change (in the zones that have one), at many
  // times, with every lead; meetings; routines with and without a due day; a deleted one.
  function document(center: string): Item[] {
    const reminds = ["A la hora", "10 min antes", "1 hora antes", "1 día antes", "none"];
    const items: Item[] = [];
    for (let d = -3; d <= 3; d++) {
      for (let k = 0; k < 12; k++) {
        const n = items.length;
        const time = String((k * 5 + 1) % 24).padStart(2, "0") + ":" + String((k * 17) % 60).padStart(2, "0");
        const listId = k % 4 === 0 ? "lm" : k % 4 === 1 ? "lr" : "lt";
        items.push(makeItem({ id: `i${n}`, listId, title: `T${n}`, due: addDays(center, d), time, remind: reminds[n % 5], nudge: n % 5, deleted: n % 23 === 0 }));
      }
      // Windows that cross midnight, and a day before a 23-hour day.
      items.push(makeItem({ id: `late${d}`, listId: "lt", due: addDays(center, d), time: "23:58", remind: "A la hora" }));
      items.push(makeItem({ id: `early${d}`, listId: "lt", due: addDays(center, d), time: "00:30", remind: "1 día antes" }));
    }
    items.push(makeItem({ id: "r-undated", listId: "lr", title: "Sin día", nudge: 1 }));
    return items;
  }

  it.each(["2026-03-29", "2026-10-25", "2026-03-05"])("find the same alerts as a pass over every item, around %s", (center) => {
    const e = engineWith(...document(center));
    const s = e.s();
    const [y, m, d] = addDays(center, -1).split("-").map(Number);
    let found = 0;
    for (let t = new Date(y, m - 1, d).getTime(); t < new Date(y, m - 1, d + 3).getTime(); t += 7 * M) {
      const input = { lists: s.data.lists, notif: { rem: true, meet: true }, fired: new Set<string>(), now: t };
      const keys = (items: Item[]) => dueAlerts({ ...input, items }).map((a) => a.key).sort();
      const want = keys(activeItems(s.data));
      expect(keys(alertCandidates(s, t))).toEqual(want);
      found += want.length;
    }
    expect(found).toBeGreaterThan(50);
    // A pass every 7 minutes over three days, each against the whole document: seconds of work on a
    // busy machine.
  }, 60_000);
});
