import { describe, expect, it } from "vitest";
import { PERSISTED_KEYS, readPersisted, withUnknown } from "./persisted";

// The state as read, or null when nothing usable is stored.
const stateOf = (stored: unknown) => readPersisted(stored).state;

describe("a stored state", () => {
  it.each([
    ["nothing stored", undefined],
    ["null", null],
    ["a number", 5],
    ["an array", [1, 2]],
  ])("is unusable when it is %s", (_, stored) => {
    expect(stateOf(stored)).toBeNull();
  });

  it("merges settings over the defaults, nested shortcuts and notif included, keeping unknown keys", () => {
    const p = stateOf({ settings: { width: 300, shortcuts: { search: "Ctrl+J" }, notif: { rem: false }, futureKey: 7 } })!;
    expect(p.settings).toMatchObject({ width: 300, theme: "system", futureKey: 7 });
    expect(p.settings.shortcuts).toEqual({ toggle: "Ctrl+Alt+T", quick: "Ctrl+Alt+N", search: "Ctrl+J", collapse: "Ctrl+\\" });
    expect(p.settings.notif).toEqual({ rem: false, meet: true, digest: true, sound: true });
  });

  it("gives settings of the wrong type or outside their choices their defaults", () => {
    const p = stateOf({ settings: { width: "ancho", place: "abajo", onTop: 1, shortcuts: { quick: 5 }, notif: "no" } })!;
    expect(p.settings).toMatchObject({ width: 288, place: "side", onTop: true });
    expect(p.settings.shortcuts.quick).toBe("Ctrl+Alt+N");
    expect(p.settings.notif).toEqual({ rem: true, meet: true, digest: true, sound: true });
  });

  it("fills missing collections and records with defaults, and ignores broken ones", () => {
    const p = stateOf({
      stage: "app",
      data: { lists: null, items: { i1: { id: "i1" }, bad: null } },
      focus: { len: 50, phase: "nap" },
      timers: ["x", { id: "tm1", name: "Té", total: 1, endAt: 2, left: null, done: false }, { name: "sin id" }],
      listMode: { l1: "board", l2: "grid" },
      focusLog: { "2026-03-05": 2, "2026-03-06": "tres" },
    })!;
    expect(Object.keys(p.data.items)).toEqual(["i1"]);
    expect(p.data.lists).toEqual({});
    expect(p.focus).toMatchObject({ phase: "idle", len: 50, brk: 5 });
    expect(p.timers.map((t) => t.id)).toEqual(["tm1"]);
    expect(p.listMode).toEqual({ l1: "board" });
    expect(p.focusLog).toEqual({ "2026-03-05": 2 });
  });

  it.each([
    ["auth", "welcome"],
    ["setup", "setup"],
    ["app", "app"],
    [undefined, "welcome"],
    ["elsewhere", "welcome"],
  ])("stage %s reads as %s", (stage, want) => {
    expect(stateOf({ stage })!.stage).toBe(want);
  });

  it("takes an account only as an object of texts", () => {
    expect(stateOf({ account: "Ana" })!.account).toBeNull();
    expect(stateOf({ account: { name: "Ana", email: 3, picture: "https://x" } })!.account).toEqual({ name: "Ana", email: "", picture: "https://x" });
  });

  it.each(["__proto__", "constructor", "toString", "hasOwnProperty", "prototype"])(
    "keeps a member named %s like any other, at every level, and touches no prototype",
    (name) => {
      const k = JSON.stringify(name);
      const text =
        `{"stage":"app","settings":{${k}:{"x":1}},"listMode":{${k}:"board"},"focusLog":{${k}:3},` +
        `"data":{${k}:{"r1":{"id":"r1","updatedAt":1}}},${k}:{"y":2}}`;
      const read = readPersisted(JSON.parse(text));
      const p = read.state!;
      expect(({} as Record<string, unknown>).x).toBeUndefined();
      for (const map of [p.settings, p.listMode, p.focusLog, read.unknown.data, read.unknown.state]) {
        expect(Object.getPrototypeOf(map)).toBe(Object.prototype);
      }
      expect(Object.getOwnPropertyDescriptor(p.settings, name)?.value).toEqual({ x: 1 });
      expect(Object.getOwnPropertyDescriptor(p.listMode, name)?.value).toBe("board");
      expect(Object.getOwnPropertyDescriptor(p.focusLog, name)?.value).toBe(3);
      expect(Object.keys(read.unknown.data)).toEqual([name]);
      expect(Object.keys(read.unknown.state)).toEqual([name]);
      expect(read.asStored).toBe(true);
      // Written back, every one of them is there again.
      const back = JSON.parse(JSON.stringify(withUnknown(p, read.unknown))) as Record<string, Record<string, unknown>>;
      expect(Object.getOwnPropertyDescriptor(back, name)?.value).toEqual({ y: 2 });
      expect(Object.getOwnPropertyDescriptor(back.data, name)?.value).toEqual({ r1: { id: "r1", updatedAt: 1 } });
      expect(Object.getOwnPropertyDescriptor(back.settings, name)?.value).toEqual({ x: 1 });
      expect(Object.keys(back).slice(0, PERSISTED_KEYS.length)).toEqual([...PERSISTED_KEYS]);
    },
  );
});
