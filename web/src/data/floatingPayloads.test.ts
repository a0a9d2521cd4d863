import { describe, expect, it } from "vitest";
import { toToastView } from "./floatingMessages";
import {
  readIslandModel, readIslandOpen, readPopupAction, readPopupPayload, readQuickCapture, readQuickOpen,
  readToastAction, readToastDismiss, readToastsPayload, readUpdateChoice, readUpdateProgress,
} from "./floatingPayloads";

const JUNK = [undefined, null, 0, 1, "", "popup", true, [], [1, 2], () => 1];

describe("every reader survives junk", () => {
  const readers = {
    readPopupPayload, readUpdateProgress, readUpdateChoice, readPopupAction, readToastsPayload, readToastAction,
    readToastDismiss, readIslandModel, readIslandOpen, readQuickOpen, readQuickCapture,
  };
  it.each(Object.entries(readers))("%s", (_name, read) => {
    for (const v of JUNK) expect(() => read(v as unknown)).not.toThrow();
  });

  it("payloads that name nothing usable read as null", () => {
    for (const v of JUNK) {
      expect(readPopupPayload(v)).toBeNull();
      expect(readToastsPayload(v)).toBeNull();
      expect(readIslandModel(v)).toBeNull();
      expect(readQuickOpen(v)).toBeNull();
      expect(readQuickCapture(v)).toBeNull();
    }
  });
});

describe("popup-open", () => {
  it("keeps the palette rows that can be answered, with text defaults", () => {
    const p = readPopupPayload({
      kind: "palette",
      dark: true,
      entries: [
        { key: "p0", g: "Acciones", icon: "fileText", l: "Nueva nota", sub: "" },
        { key: "p1", g: "Notas", l: "Canción", text: "letra" },
        { g: "Notas", l: "sin clave" },
        { key: "", l: "clave vacía" },
        "p3",
        null,
      ],
    });
    expect(p).toEqual({
      kind: "palette",
      dark: true,
      entries: [
        { key: "p0", g: "Acciones", icon: "fileText", l: "Nueva nota", sub: "" },
        { key: "p1", g: "Notas", icon: "", l: "Canción", sub: "", text: "letra" },
      ],
    });
  });

  it.each([
    ["a palette without rows", { kind: "palette", entries: "x" }, { kind: "palette", dark: false, entries: [] }],
    ["an unknown kind", { kind: "dialog" }, null],
    ["a menu of an unknown type", { kind: "menu", menu: "share" }, null],
  ])("%s", (_case, raw, expected) => {
    expect(readPopupPayload(raw)).toEqual(expected);
  });

  it("reads a menu: side, a four-number anchor and the account, with safe defaults", () => {
    const p = readPopupPayload({
      kind: "menu",
      menu: "account",
      side: "right",
      anchor: [10, 20.5, 44, 44],
      account: { name: "Ana Gómez", email: "ana@example.com", picture: "https://x.test/a.png", initials: "AG", sync: "paused", syncLabel: "Sincronización en pausa" },
      quick: "Ctrl+Alt+N",
    });
    expect(p).toEqual({
      kind: "menu",
      dark: false,
      menu: "account",
      side: "right",
      anchor: [10, 20.5, 44, 44],
      account: { name: "Ana Gómez", email: "ana@example.com", picture: "https://x.test/a.png", initials: "AG", sync: "paused", syncLabel: "Sincronización en pausa", localOnly: false },
      quick: "Ctrl+Alt+N",
    });
    const bare = readPopupPayload({ kind: "menu", menu: "add", side: "top", anchor: [1, 2, "3", 4] });
    expect(bare).toEqual({
      kind: "menu",
      dark: false,
      menu: "add",
      side: "left",
      anchor: null,
      account: { name: "Vindle", initials: "V", sync: "ok", syncLabel: "", localOnly: false },
      quick: "",
    });
  });

  it.each([
    ["javascript:alert(1)", undefined],
    ["data:image/png;base64,AAAA", undefined],
    ["not a url", undefined],
    ["http://x.test/a.png", "http://x.test/a.png"],
  ])("draws only web addresses as the picture: %s", (picture, expected) => {
    const p = readPopupPayload({ kind: "menu", menu: "account", account: { picture } });
    expect(p?.kind === "menu" ? p.account.picture : "not a menu").toBe(expected);
  });

  it.each([
    [{ state: "available", current: "1.0.0", next: "1.1.0" }, { state: "available", current: "1.0.0", next: "1.1.0" }],
    [{ state: "latest", current: "1.0.0" }, { state: "latest", current: "1.0.0", next: "" }],
    [{ state: "check-error" }, { state: "check-error", current: "", next: "" }],
    [{ state: "something new", current: 3 }, { state: "check-error", current: "", next: "" }],
    [{ state: "check-error", failure: "UPDATER_BAD_MANIFEST" }, { state: "check-error", current: "", next: "", failure: "UPDATER_BAD_MANIFEST" }],
    [{ state: "check-error", failure: "magic" }, { state: "check-error", current: "", next: "" }],
  ])("reads an update dialog %j", (raw, expected) => {
    expect(readPopupPayload({ kind: "update", dark: "yes", ...raw })).toEqual({ kind: "update", dark: false, ...expected });
  });
});

describe("update messages", () => {
  it.each([
    [{ phase: "downloading", progress: 0.42 }, { phase: "downloading", progress: 0.42 }],
    [{ phase: "installing", progress: 1 }, { phase: "installing", progress: 1 }],
    [{ phase: "error" }, { phase: "error", progress: 0 }],
    [{ phase: "downloading", progress: 7 }, { phase: "downloading", progress: 1 }],
    [{ phase: "downloading", progress: -1 }, { phase: "downloading", progress: 0 }],
    [{ phase: "downloading", progress: Number.NaN }, { phase: "downloading", progress: 0 }],
    [{ phase: "checking", progress: 0.5 }, null],
    [{ phase: "error", progress: 1, failure: "UPDATER_BAD_SIGNATURE" }, { phase: "error", progress: 1, failure: "UPDATER_BAD_SIGNATURE" }],
    [{ phase: "error", failure: "signature" }, { phase: "error", progress: 0 }],
    [{ phase: "error", failure: "toString" }, { phase: "error", progress: 0 }],
    [{ phase: "downloading", failure: "UPDATER_BAD_SIGNATURE" }, { phase: "downloading", progress: 0 }],
  ])("update-progress %j", (raw, expected) => {
    expect(readUpdateProgress(raw)).toEqual(expected);
  });

  it.each([
    ["now", "now"],
    ["check", "check"],
    ["later", "later"],
    ["NOW", "later"],
    [null, "later"],
  ])("update-choice %j reads %s", (raw, expected) => {
    expect(readUpdateChoice(raw)).toBe(expected);
  });

  it("popup-action is a non-empty key", () => {
    expect(readPopupAction("p3")).toBe("p3");
    expect(readPopupAction("")).toBeNull();
    expect(readPopupAction(3)).toBeNull();
  });
});

describe("toasts", () => {
  it("keeps each action at its position, so a pressed button names the right action", () => {
    const p = readToastsPayload({
      dark: true,
      side: "left",
      toasts: [
        { id: "t1", title: "Lista borrada", body: "Compras", actions: ["Deshacer", 7, null, "Ver"] },
        { id: "t2", title: "Sin texto", body: "", actions: [] },
        { title: "sin id" },
      ],
    });
    expect(p).toEqual({
      dark: true,
      side: "left",
      toasts: [
        { id: "t1", title: "Lista borrada", body: "Compras", actions: ["Deshacer", "7", "", "Ver"] },
        { id: "t2", title: "Sin texto" },
      ],
    });
    expect(readToastsPayload({ side: "top" })).toEqual({ dark: false, side: "right", toasts: [] });
  });

  it("a store toast travels without its functions and reads back as sent", () => {
    const run = () => {};
    const stored = [
      { id: "t1", title: "Lista borrada", body: "Compras", actions: [{ label: "Deshacer", run }, { label: "Ver", run }] },
      { id: "t2", title: "Nota guardada", body: "", actions: [] },
    ];
    const views = stored.map(toToastView);
    expect(views).toEqual([
      { id: "t1", title: "Lista borrada", body: "Compras", actions: ["Deshacer", "Ver"] },
      { id: "t2", title: "Nota guardada" },
    ]);
    expect(readToastsPayload(JSON.parse(JSON.stringify({ dark: false, side: "right", toasts: views })))?.toasts).toEqual(views);
  });

  it.each([
    [{ id: "t1", k: 0 }, { id: "t1", k: 0 }],
    [{ id: "t1", k: 2 }, { id: "t1", k: 2 }],
    [{ id: "t1", k: -1 }, null],
    [{ id: "t1", k: 1.5 }, null],
    [{ id: "t1", k: "0" }, null],
    [{ id: "", k: 0 }, null],
    [{ k: 0 }, null],
  ])("toast-action %j", (raw, expected) => {
    expect(readToastAction(raw)).toEqual(expected);
  });

  it("toast-dismiss is an id", () => {
    expect(readToastDismiss("t1")).toBe("t1");
    expect(readToastDismiss({ id: "t1" })).toBeNull();
  });
});

describe("island-update", () => {
  const full = {
    mood: "festeja", right: "24:59", ticking: true, brk: false, open: false, show: true, dark: true, os: "mac",
    monitor: 1, glass: 0.7, tone: "20, 18, 28", still: true, toasts: [{ id: "t1", title: "Listo" }],
  };

  it("reads a full model as sent", () => {
    expect(readIslandModel(full)).toEqual(full);
  });

  it("gives every missing field its safe default", () => {
    expect(readIslandModel({})).toEqual({
      mood: "contento", right: "", ticking: false, brk: false, open: false, show: false, dark: false, os: "win",
      monitor: 0, glass: 0.55, tone: "", still: false, toasts: [],
    });
  });

  it.each([
    [{ os: "linux" }, "os", "linux"],
    [{ os: "haiku" }, "os", "win"],
    [{ monitor: -1 }, "monitor", 0],
    [{ monitor: 1.5 }, "monitor", 0],
    [{ monitor: "2" }, "monitor", 0],
    [{ glass: 1.3 }, "glass", 1],
    [{ glass: -0.2 }, "glass", 0],
    [{ tone: "255,0,0" }, "tone", "255,0,0"],
    [{ tone: "red; background: url(x)" }, "tone", ""],
    [{ ticking: "true" }, "ticking", false],
  ])("%j gives %s = %j", (raw, field, expected) => {
    expect(readIslandModel({ ...full, ...raw })?.[field as keyof typeof full]).toEqual(expected);
  });

  it("island-open asks for the focus only with a literal true", () => {
    expect(readIslandOpen({ focus: true })).toEqual({ focus: true });
    expect(readIslandOpen({ focus: "true" })).toEqual({ focus: false });
    expect(readIslandOpen(null)).toEqual({ focus: false });
  });
});

describe("quick capture", () => {
  const lists = [{ id: "l1", name: "Tareas" }, { id: "l2", name: "Trabajo" }];

  it.each([
    ["the named list", { lists, listId: "l2" }, "l2"],
    ["the first list when none is named", { lists, listId: null }, "l1"],
    ["the first list when the named one is not offered", { lists, listId: "gone" }, "l1"],
    ["no list when none is offered", { lists: [], listId: "l1" }, null],
  ])("quick-open chooses %s", (_case, raw, expected) => {
    expect(readQuickOpen(raw)?.listId).toBe(expected);
  });

  it("quick-open drops lists without an id and keeps `dark` only when it is sent", () => {
    expect(readQuickOpen({ lists: [...lists, { name: "sin id" }, "l3"], shortcut: "Ctrl+Shift+Q", dark: false })).toEqual({
      lists, listId: "l1", shortcut: "Ctrl+Shift+Q", dark: false,
    });
    expect(readQuickOpen({})).toEqual({ lists: [], listId: null, shortcut: "Ctrl+Alt+N" });
  });

  it.each([
    [{ kind: "task", text: "  comprar pan ", listId: "l1" }, { kind: "task", text: "comprar pan", listId: "l1" }],
    [{ kind: "note", text: "idea", listId: null }, { kind: "note", text: "idea", listId: null }],
    [{ kind: "note", text: "idea", listId: 4 }, { kind: "note", text: "idea", listId: null }],
    [{ kind: "task", text: "   " }, null],
    [{ kind: "event", text: "x" }, null],
  ])("quick-capture %j", (raw, expected) => {
    expect(readQuickCapture(raw)).toEqual(expected);
  });
});
