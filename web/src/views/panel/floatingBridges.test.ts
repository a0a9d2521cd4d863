// @vitest-environment jsdom
// The panel's sides of the floating windows inside the program: a host object stands in for it,
// so events and commands go where the program would take them.
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { dayKey } from "../../data/dates";
import { makeFakeHost } from "../../sync/testing/fakeHost";
import type { Answer } from "../../sync/testing/fakeHost";

type Fake = ReturnType<typeof makeFakeHost>;

async function inProgram(answers: Record<string, Answer> = {}) {
  const fake: Fake = makeFakeHost({ answers });
  (window as { __VINDLE_HOST__?: unknown }).__VINDLE_HOST__ = fake.host;
  vi.resetModules();
  const [popup, toasts, island, store, testing, focus, syncControls] = await Promise.all([
    import("./popupBridge"),
    import("./toastsBridge"),
    import("./islandBridge"),
    import("../../store"),
    import("../../store/testing"),
    import("./focusRules"),
    import("../../ui/syncControls"),
  ]);
  const st = () => store.useStore.getState();
  return { fake, popup, toasts, island, store, st, seed: testing.seedPageStore, focus, syncControls };
}

type Program = Awaited<ReturnType<typeof inProgram>>;

function lastOf(p: Program, event: string): unknown {
  const all = p.fake.emitsOf(event);
  return all[all.length - 1];
}

let stops: (() => void)[] = [];

// The first import compiles the whole module graph; it is paid here, outside any test's time limit.
beforeAll(() => inProgram(), 60_000);

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  for (const stop of stops) stop();
  stops = [];
  vi.useRealTimers();
  delete (window as { __VINDLE_HOST__?: unknown }).__VINDLE_HOST__;
});

function anchor(): Element {
  const el = document.createElement("button");
  el.getBoundingClientRect = () => ({ left: 10, top: 300, width: 44, height: 44, right: 54, bottom: 344, x: 10, y: 300, toJSON: () => ({}) });
  return el;
}

describe("popup window: the panel's side", () => {
  async function popupProgram() {
    const p = await inProgram();
    stops.push(p.popup.listenPopupEvents());
    p.seed({ stage: "app", settings: { ...p.st().settings, autoCollapse: true } });
    return p;
  }
  const sendPalette = async (p: Program) => {
    p.popup.openPalettePopup();
    await vi.advanceTimersByTimeAsync(0);
  };

  it("sends the palette's rows without their actions, runs the chosen one after showing the panel", async () => {
    const p = await popupProgram();
    await sendPalette(p);
    const [payload] = p.fake.emitsOf("popup-open") as { kind: string; entries: { key: string; l: string; run?: unknown }[] }[];
    expect(payload.kind).toBe("palette");
    const goToday = payload.entries.find((e) => e.l === "Ir a Hoy")!;
    expect(goToday.run).toBeUndefined();
    expect(p.popup.isPopupOpen()).toBe(true);

    p.fake.dispatch("popup-action", goToday.key);
    await vi.advanceTimersByTimeAsync(0);
    expect(p.fake.callsOf("set_panel_visible")).toEqual([{ cmd: "set_panel_visible", args: { visible: true, focus: true } }]);
    expect(p.st().view).toBe("today");

    // The table is spent: the same key again neither shows the panel nor runs anything.
    p.st().go({ kind: "notes" });
    p.fake.dispatch("popup-action", goToday.key);
    await vi.advanceTimersByTimeAsync(0);
    expect(p.fake.callsOf("set_panel_visible")).toHaveLength(1);
    expect(p.st().view).toBe("notes");
  });

  it("the palette travels as the rows it shows: the blank query's, then each query's answer, to the popup alone", async () => {
    const p = await popupProgram();
    const { makeItem, makeList, byId } = await import("../testing/fixtures");
    const items = Array.from({ length: 500 }, (_, i) => makeItem({ id: `i${i}`, listId: "l1", title: `Tarea ${i}` }));
    p.seed({ data: { folders: {}, lists: byId(makeList({ id: "l1", name: "Trabajo", type: "tareas" })), items: byId(...items), notes: {} } });
    await sendPalette(p);
    const [payload] = p.fake.emitsOf("popup-open") as { entries: { key: string; l: string }[] }[];
    expect(payload.entries.map((e) => e.l)).toEqual(
      ["Nueva nota", "Nueva lista", "Captura rápida", "Ir a Hoy", "Cambiar el tema", "Comprimir el panel", "Abrir ajustes"],
    );

    p.fake.dispatch("palette-query", "tarea 49");
    const answers = () => p.fake.emitsToOf("popup", "palette-rows") as { query: string; entries: { key: string; l: string }[] }[];
    expect(answers()).toHaveLength(1);
    const [rows] = answers();
    expect(rows.query).toBe("tarea 49");
    expect(rows.entries.map((e) => e.l)).toEqual(["Tarea 49", ...Array.from({ length: 10 }, (_, i) => `Tarea 49${i}`)]);
    expect(p.fake.emitsOf("palette-rows")).toEqual([]);

    // A row of an answer runs its action, as one of the rows sent at opening would.
    p.fake.dispatch("popup-action", rows.entries[0].key);
    await vi.advanceTimersByTimeAsync(0);
    expect(p.st()).toMatchObject({ view: "list:l1", taskOpen: "i49" });

    // Once the popup has closed, a query has no palette to be answered from.
    p.fake.dispatch("popup-closed", null);
    p.fake.dispatch("palette-query", "tarea");
    expect(answers()).toHaveLength(1);
  });

  it("opens on the blank query's rows alone: the other rows are built when a query first needs them", async () => {
    const p = await popupProgram();
    const { makeItem, makeList, makeNote, byId } = await import("../testing/fixtures");
    let reads = 0;
    // Each item's title and each older note's body count their reads: a row built for one reads it.
    const counted = <T extends object>(record: T, field: string, value: string): T =>
      Object.defineProperty(record, field, { enumerable: true, get: () => (reads++, value) });
    const seedCounted = () => {
      const items = Array.from({ length: 300 }, (_, i) => counted(makeItem({ id: `i${i}`, listId: "l1" }), "title", `Tarea ${i}`));
      const notes = Array.from({ length: 6 }, (_, i) => {
        const n = makeNote({ id: `n${i}`, title: `Nota ${i}`, updatedAt: 1000 + i });
        return i < 2 ? counted(n, "html", `<p>vieja ${i}</p>`) : n;
      });
      p.seed({ data: { folders: {}, lists: byId(makeList({ id: "l1", name: "Trabajo", type: "tareas" })), items: byId(...items), notes: byId(...notes) } });
      reads = 0;
    };
    seedCounted();
    await sendPalette(p);
    const [payload] = p.fake.emitsOf("popup-open") as { entries: { key: string; l: string }[] }[];
    expect(payload.entries.slice(-4).map((e) => e.l)).toEqual(["Nota 5", "Nota 4", "Nota 3", "Nota 2"]);
    p.fake.dispatch("palette-query", "   ");
    expect(reads).toBe(0);

    p.fake.dispatch("palette-query", "vieja");
    expect((p.fake.emitsToOf("popup", "palette-rows")[1] as { entries: { l: string }[] }).entries.map((e) => e.l)).toEqual(["Nota 1", "Nota 0"]);

    p.fake.dispatch("palette-query", "tarea 29");
    const answers = p.fake.emitsToOf("popup", "palette-rows") as { entries: { l: string }[] }[];
    expect(answers[2].entries.map((e) => e.l)).toEqual(["Tarea 29", ...Array.from({ length: 10 }, (_, i) => `Tarea 29${i}`)]);
    expect(reads).toBeGreaterThan(0);

    // A row of the blank query still runs its action.
    p.fake.dispatch("popup-action", payload.entries.find((e) => e.l === "Abrir ajustes")!.key);
    await vi.advanceTimersByTimeAsync(0);
    expect(p.st().view).toBe("settings");

    // Once the palette is on screen the rest is built a moment later, before anything is typed;
    // a palette closed before then builds nothing. (Rows already built for the same records are
    // kept from one palette to the next, so each opening gets records never read before.)
    for (const closesFirst of [false, true]) {
      p.fake.dispatch("popup-closed", null);
      seedCounted();
      await sendPalette(p);
      reads = 0;
      p.fake.dispatch("popup-shown", true);
      await vi.advanceTimersByTimeAsync(p.popup.PALETTE_REST_AFTER_MS - 1);
      expect(reads).toBe(0);
      if (closesFirst) p.fake.dispatch("popup-closed", null);
      await vi.advanceTimersByTimeAsync(1);
      expect(reads > 0).toBe(!closesFirst);
    }
  });

  it("holds the flag until the popup closed, however long that takes", async () => {
    const p = await popupProgram();
    await sendPalette(p);
    await vi.advanceTimersByTimeAsync(p.popup.POPUP_ANSWER_MS - 1);
    p.fake.dispatch("popup-shown", true);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(p.popup.isPopupOpen()).toBe(true);
    p.fake.dispatch("popup-closed", { panelFocus: true });
    expect(p.popup.isPopupOpen()).toBe(false);
  });

  // The events around a popup come in any order on a busy machine: the panel's loss of the focus
  // to the popup, the leave timer, the popup closing, the focus coming back. Only what the user
  // did decides: a popup closed from inside (the panel gets the focus back) leaves the panel out;
  // one closed by another window taking the focus lets the panel act on what it held back.
  type Step = "blur" | "focus" | "leave" | "enter" | "closed" | "closedInside" | "closedOld";
  it.each<[string, Step[], boolean]>([
    ["a key closes it after the leave timer fired", ["blur", "leave", "closedInside", "focus"], true],
    ["a key closes it before the focus loss is heard", ["closedInside", "focus"], true],
    ["a key closes it, the leave timer fires afterwards while the pointer is in", ["blur", "closedInside", "focus", "enter"], true],
    ["another window takes the focus, the leave timer fired first", ["blur", "leave", "closed"], false],
    ["another window takes the focus, the panel's loss comes after the close", ["closed", "blur"], false],
    ["another window takes the focus while the pointer rests on the panel", ["blur", "closed"], false],
    ["the pointer left and came back, the focus never left", ["leave", "enter", "closed"], true],
    ["the focus left and came back", ["blur", "focus", "closed"], true],
    ["a close that does not say where the focus went", ["blur", "closedOld"], false],
  ])("%s: the panel stays out: %s", async (_, steps, staysOut) => {
    const p = await popupProgram();
    p.seed({ stage: "app", revealed: true, settings: { ...p.st().settings, mode: "autohide", autoCollapse: false } });
    await sendPalette(p);
    p.fake.dispatch("popup-shown", true);
    const st = p.store.useStore;
    for (const step of steps) {
      if (step === "blur" || step === "focus") p.focus.onPanelFocus(st, step === "focus");
      else if (step === "leave") p.focus.autohideLeave(st, null);
      else if (step === "enter") p.focus.pointerBack();
      else p.fake.dispatch("popup-closed", step === "closedOld" ? null : { panelFocus: step === "closedInside" });
    }
    expect(p.st().revealed).toBe(staysOut);
    // Held back while open, the panel stayed out until the close.
    expect(p.popup.isPopupOpen()).toBe(false);
  });

  it("a popup that could not be shown clears the flag, so losing focus acts again", async () => {
    const p = await popupProgram();
    await sendPalette(p);
    p.focus.onPanelFocus(p.store.useStore, false);
    expect(p.st().collapsed).toBe(false);
    p.fake.dispatch("popup-shown", false);
    expect(p.popup.isPopupOpen()).toBe(false);
    p.focus.onPanelFocus(p.store.useStore, false);
    expect(p.st().collapsed).toBe(true);
  });

  it("a popup page that never answers does not hold the flag; a late answer sets it again", async () => {
    const p = await popupProgram();
    await sendPalette(p);
    await vi.advanceTimersByTimeAsync(p.popup.POPUP_ANSWER_MS - 1);
    expect(p.popup.isPopupOpen()).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    expect(p.popup.isPopupOpen()).toBe(false);
    p.fake.dispatch("popup-shown", true);
    expect(p.popup.isPopupOpen()).toBe(true);
    p.fake.dispatch("popup-closed", { panelFocus: true });
    expect(p.popup.isPopupOpen()).toBe(false);
    // An answer after the popup closed belongs to it, not to a new one.
    p.fake.dispatch("popup-shown", true);
    expect(p.popup.isPopupOpen()).toBe(false);
  });

  it("a popup-open that cannot be sent leaves the flag clear", async () => {
    const p = await popupProgram();
    p.fake.host.emit = async () => {
      throw new Error("sin canal");
    };
    vi.spyOn(console, "error").mockImplementation(() => {});
    await sendPalette(p);
    expect(p.popup.isPopupOpen()).toBe(false);
  });

  it("the account menu carries the account and answers with its actions", async () => {
    const p = await popupProgram();
    p.seed({ account: { name: "  ", email: "ana@example.com" }, sync: "paused", syncAt: 0 });
    p.popup.openMenuPopup("account", anchor());
    await vi.advanceTimersByTimeAsync(0);
    expect(p.fake.emitsOf("popup-open")[0]).toMatchObject({
      kind: "menu", menu: "account", side: "right", anchor: [10, 300, 44, 44], quick: "Ctrl+Alt+N",
      account: { name: "  ", initials: "V", email: "ana@example.com", sync: "paused", syncLabel: "Sincronización en pausa", localOnly: false },
    });
    const toggles = vi.fn();
    p.syncControls.syncControls.togglePause = toggles;
    p.fake.dispatch("popup-action", "pause");
    await vi.advanceTimersByTimeAsync(0);
    expect(toggles).toHaveBeenCalledTimes(1);
  });

  it.each([
    [{ account: null, localOnly: true }, "Sin cuenta", "SC"],
    [{ account: null, localOnly: false }, "Vindle", "V"],
    [{ account: { name: "Ana María Paz", email: "" }, localOnly: false }, "Ana María Paz", "AM"],
  ])("the menu's name for %j is %s", async (seed, name, initials) => {
    const p = await inProgram();
    p.seed(seed);
    expect(p.popup.menuAccount(p.st())).toMatchObject({ name, initials });
  });

  it("the add menu's keys open a note, quick capture and the list modal", async () => {
    const p = await popupProgram();
    const quick = vi.fn();
    window.addEventListener("vindle:quick", quick);
    const choose = async (key: string) => {
      p.popup.openMenuPopup("add", anchor());
      p.fake.dispatch("popup-action", key);
      await vi.advanceTimersByTimeAsync(0);
    };
    await choose("task");
    await choose("quick");
    expect(quick).toHaveBeenCalledTimes(2);
    await choose("list");
    expect(p.st().modal).toMatchObject({ type: "list", ltype: "personalizada", name: "" });
    await choose("note");
    expect(p.st().view).toMatch(/^note:/);
    window.removeEventListener("vindle:quick", quick);
  });

  it("opens the updater's dialog, with the open flag, while it hears the popup", async () => {
    const p = await popupProgram();
    const dialog = await import("../../update/updateDialog");
    await dialog.openUpdateDialog({ state: "available", current: "1.0.0", next: "1.1.0" });
    expect(p.fake.emitsOf("popup-open")).toMatchObject([{ kind: "update", state: "available", current: "1.0.0", next: "1.1.0" }]);
    expect(p.popup.isPopupOpen()).toBe(true);
    stops.pop()?.();
    await dialog.openUpdateDialog({ state: "latest", current: "1.0.0" });
    expect(p.fake.emitsOf("popup-open")).toHaveLength(1);
  });
});

describe("toasts window: the panel's side", () => {
  it.each<[string, boolean, { collapsed?: boolean; top?: boolean; stage?: "setup" }, boolean]>([
    ["side, expanded", true, { collapsed: false }, false],
    ["side, collapsed", true, { collapsed: true }, true],
    ["top placement", true, { top: true }, true],
    ["collapsed but onboarding", true, { collapsed: true, stage: "setup" }, false],
    ["collapsed in a plain browser", false, { collapsed: true }, false],
  ])("routesToastsToWindow: %s → %s", async (_case, inShell, over, want) => {
    const p = await inProgram();
    const base = p.st();
    const s = { stage: over.stage ?? ("app" as const), collapsed: over.collapsed ?? false, settings: { ...base.settings, place: over.top ? ("top" as const) : ("side" as const) } };
    expect(p.toasts.routesToastsToWindow(s, inShell)).toBe(want);
  });

  it("sends the notices while folded, runs a pressed button, hides the window when it stops", async () => {
    const p = await inProgram();
    p.seed({ stage: "app", settings: { ...p.st().settings, side: "left" } });
    stops.push(p.toasts.startToastsBridge());
    const undo = vi.fn();
    p.st().toast({ title: "Nota movida a la papelera", actions: [{ label: "Ver", run: () => {} }, { label: "Deshacer", run: undo }] });
    const last = () => lastOf(p, "toasts-update") as { side: string; toasts: { id: string }[] };
    expect(last().toasts).toEqual([]);
    p.st().setCollapsed(true);
    expect(last()).toMatchObject({ side: "left", toasts: [{ title: "Nota movida a la papelera", actions: ["Ver", "Deshacer"] }] });
    const id = last().toasts[0].id;
    p.fake.dispatch("toast-action", { id, k: 1 });
    expect(undo).toHaveBeenCalledTimes(1);
    expect(p.st().toasts).toEqual([]);
    expect(last().toasts).toEqual([]);
    p.fake.dispatch("toast-action", { id, k: 1 });
    expect(undo).toHaveBeenCalledTimes(1);
    stops.pop()!();
    expect(p.fake.callsOf("hide_toasts")).toHaveLength(1);
  });

  it("top placement: the toasts window's list stays empty", async () => {
    const p = await inProgram();
    p.seed({ stage: "app", settings: { ...p.st().settings, place: "top" } });
    stops.push(p.toasts.startToastsBridge());
    p.st().toast("Hola");
    expect(lastOf(p, "toasts-update")).toMatchObject({ toasts: [] });
  });
});

describe("island: the panel's side", () => {
  async function islandProgram(settings: object = {}) {
    const p = await inProgram();
    p.seed({ stage: "app", hidden: true, settings: { ...p.st().settings, place: "top", ...settings } });
    stops.push(p.island.startIslandBridge());
    return p;
  }
  const updates = (p: Program) => p.fake.emitsOf("island-update").length;

  it("resends when what it shows changes, not on other changes", async () => {
    const p = await islandProgram();
    p.st().addNote({ title: "x" });
    const before = updates(p);
    p.st().addNote({ title: "y" });
    p.st().openPaletteInPanel();
    p.st().setNoteQuery("algo");
    p.st().patchFocus({});
    expect(updates(p)).toBe(before);
    const list = p.st().addList({ name: "A", type: "tareas", icon: "bell", color: "azul", folderId: null });
    p.st().addItem(list, "hoy", { due: dayKey(new Date()) });
    expect(updates(p)).toBe(before + 1);
    expect(lastOf(p, "island-update")).toMatchObject({ right: "Hoy · 1" });
    p.st().toast("Hola");
    expect(updates(p)).toBe(before + 2);
    expect(lastOf(p, "island-update")).toMatchObject({ show: true, toasts: [{ title: "Hola" }] });
  });

  it("resends every second while a clock runs, never while it is paused; answers island-ready", async () => {
    const p = await islandProgram();
    const before = updates(p);
    await vi.advanceTimersByTimeAsync(3000);
    expect(updates(p)).toBe(before);
    p.st().updateTimers(() => [{ id: "tm1", name: "Té", total: 180_000, endAt: Date.now() + 180_000, left: null, done: false }]);
    const started = updates(p);
    await vi.advanceTimersByTimeAsync(3000);
    expect(updates(p)).toBe(started + 3);
    p.st().updateTimers((ts) => ts.map((t) => ({ ...t, left: 170_000 })));
    const paused = updates(p);
    expect(lastOf(p, "island-update")).toMatchObject({ right: "02:50", ticking: false });
    await vi.advanceTimersByTimeAsync(5000);
    expect(updates(p)).toBe(paused);
    p.fake.dispatch("island-ready", null);
    expect(updates(p)).toBe(paused + 1);
  });

  it("pointing opens the panel quietly when allowed; it hides 700 ms after the pointer left", async () => {
    const p = await islandProgram({ islandHover: true });
    p.fake.dispatch("island-open", { focus: false });
    expect(p.st()).toMatchObject({ hidden: false, quiet: true });
    p.fake.dispatch("island-leave", null);
    await vi.advanceTimersByTimeAsync(699);
    expect(p.st().hidden).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(p.st().hidden).toBe(true);
  });

  it("coming back within 700 ms keeps the panel; a click opens it for good", async () => {
    const p = await islandProgram({ islandHover: true });
    p.fake.dispatch("island-open", { focus: false });
    p.fake.dispatch("island-leave", null);
    await vi.advanceTimersByTimeAsync(400);
    p.fake.dispatch("island-open", { focus: false });
    await vi.advanceTimersByTimeAsync(1000);
    expect(p.st().hidden).toBe(false);
    p.fake.dispatch("island-open", { focus: true });
    p.fake.dispatch("island-leave", null);
    await vi.advanceTimersByTimeAsync(1000);
    expect(p.st()).toMatchObject({ hidden: false, quiet: false });
  });

  it("pointing does nothing when hovering may not open the panel; clicking still does", async () => {
    const p = await islandProgram({ islandHover: false });
    p.fake.dispatch("island-open", { focus: false });
    expect(p.st().hidden).toBe(true);
    p.fake.dispatch("island-open", { focus: true });
    expect(p.st()).toMatchObject({ hidden: false, quiet: false });
  });

  it("a model that hides the island also hides its window; stopping hides it", async () => {
    const p = await islandProgram({ islandMode: "auto" });
    p.st().addNote({ title: "x" });
    expect(lastOf(p, "island-update")).toMatchObject({ show: false });
    const hides = p.fake.callsOf("hide_island").length;
    expect(hides).toBeGreaterThan(0);
    stops.pop()!();
    expect(p.fake.callsOf("hide_island")).toHaveLength(hides + 1);
  });
});
