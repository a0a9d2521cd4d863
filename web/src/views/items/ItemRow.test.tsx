// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { ListType } from "../../data/constants";
import type { Item } from "../../data/records";
import { defaultSettings, useStore } from "../../store";
import { resetPageStore, seedPageStore } from "../../store/testing";
import { THURSDAY, TODAY, fixClock } from "../testing/clock";
import { byId, makeItem, makeList } from "../testing/fixtures";
import { ItemRow } from "./ItemRow";
import { ItemMeta } from "./ItemMeta";

const chime = vi.hoisted(() => vi.fn());
vi.mock("../../timers/chime", () => ({ playChime: chime }));

fixClock();
afterEach(() => {
  cleanup();
  resetPageStore();
  chime.mockClear();
});

function seed(type: ListType, over: Partial<Item>, sound = true) {
  const it = makeItem({ id: "i1", listId: "l1", title: "Tomar agua", ...over });
  seedPageStore({
    data: { folders: {}, lists: byId(makeList({ id: "l1", name: "Hábitos", type })), items: byId(it), notes: {} },
    settings: { ...defaultSettings(), notif: { rem: true, meet: true, digest: true, sound } },
  });
}

/** The row of the store's current record (as the views render it). */
function Row() {
  const it = useStore((s) => s.data.items.i1);
  return <ItemRow it={it} />;
}

describe("routine rows", () => {
  it("the + that meets the goal celebrates once, with the streak, and the button goes", () => {
    seed("rutinas", { goal: 8, unit: "vasos", counts: { [TODAY]: 6 }, log: ["2026-03-04"] });
    render(<Row />);
    expect(screen.getByText("6/8 vasos")).toBeTruthy();
    const plus = screen.getByRole("button", { name: "Sumar 1 a Tomar agua" });
    expect(plus.getAttribute("title")).toBe("Sumar 1");
    fireEvent.click(plus);
    expect(useStore.getState().toasts).toHaveLength(0);
    fireEvent.click(plus);
    const toasts = useStore.getState().toasts;
    expect(toasts.map((t) => [t.title, t.body])).toEqual([["¡Meta cumplida!", "Tomar agua · racha de 2 días"]]);
    expect(useStore.getState().moodFlash).toEqual({ mood: "festeja", until: THURSDAY.getTime() + 3500 });
    expect(chime).toHaveBeenCalledWith("fin");
    expect(screen.queryByRole("button", { name: /^Sumar/ })).toBeNull();
    expect(document.querySelector(".row")!.className).toBe("row is-done");
    expect(document.querySelectorAll(".pips i.on")).toHaveLength(8);
  });

  it("checking a partial routine fills it and celebrates silently when sound is off; unchecking empties it", () => {
    seed("rutinas", { goal: 30, counts: { [TODAY]: 10 } }, false);
    render(<Row />);
    expect(document.querySelectorAll(".pips i")).toHaveLength(12);
    expect(document.querySelectorAll(".pips i.on")).toHaveLength(4);
    const check = screen.getByRole("button", { name: "Marcar como hecha: Tomar agua" });
    expect(check.className).toBe("chk round");
    fireEvent.click(check);
    expect(useStore.getState().data.items.i1.counts).toEqual({ [TODAY]: 30 });
    expect(useStore.getState().moodFlash?.mood).toBe("festeja");
    expect(chime).not.toHaveBeenCalled();
    const uncheck = screen.getByRole("button", { name: "Marcar como pendiente: Tomar agua" });
    expect(uncheck.getAttribute("aria-pressed")).toBe("true");
    act(() => useStore.getState().flashMood("contento", 0));
    fireEvent.click(uncheck);
    expect(useStore.getState().data.items.i1.counts).toEqual({});
    expect(useStore.getState().moodFlash?.mood).toBe("contento");
  });

  it("a goal of 1: round check, no counter, no pips, no +", () => {
    seed("rutinas", { goal: 1 });
    render(<Row />);
    expect(document.querySelector(".chk")!.className).toBe("chk round");
    expect(document.querySelector(".habit-n, .pips, .plus-btn")).toBeNull();
  });
});

describe("task rows", () => {
  it("a square check; the main area opens the item in its list and closes the popover", () => {
    seed("cobros", { title: "", amount: 1500 });
    act(() => useStore.getState().togglePopover({ type: "add", id: null, x: 0, y: 0, ay: 0 }));
    render(<Row />);
    expect(document.querySelector(".chk")!.className).toBe("chk");
    expect(screen.getByText("Sin título")).toBeTruthy();
    expect(screen.getByText("$ 1.500").className).toBe("amt");
    fireEvent.click(document.querySelector(".row-main")!);
    const s = useStore.getState();
    expect([s.view, s.taskOpen, s.pop]).toEqual(["list:l1", "i1", null]);
  });

  it("the week strip marks logged days and today; priority is a flagged span", () => {
    seed("rutinas", { log: ["2026-03-02", TODAY] });
    const { container } = render(<ItemMeta it={useStore.getState().data.items.i1} list={useStore.getState().data.lists.l1} />);
    const cells = [...container.querySelectorAll(".wk i")].map((i) => `${i.textContent}${i.className ? ":" + i.className : ""}`);
    expect(cells).toEqual(["L:on", "M", "M", "J:on today", "V", "S", "D"]);
    cleanup();
    const task = makeItem({ id: "t", listId: "x", prio: 3 });
    const { container: c2 } = render(<ItemMeta it={task} list={makeList({ id: "x" })} />);
    expect(c2.innerHTML).toMatch(/^<span class="prio p3"><svg[^]*<\/svg>Urgente<\/span>$/);
  });
});
