// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { ListType } from "../../data/constants";
import type { Item } from "../../data/records";
import { useStore } from "../../store";
import { resetPageStore, seedPageStore } from "../../store/testing";
import { TODAY, fixClock } from "../testing/clock";
import { byId, makeItem, makeList } from "../testing/fixtures";
import { NUDGE_MS } from "./QuickAdd";
import { TodayView } from "./TodayView";

fixClock(new Date(2026, 2, 5, 21, 30));
afterEach(() => {
  cleanup();
  resetPageStore();
});

function seed(types: ListType[], ...items: (Partial<Item> & { id: string; listId: string })[]) {
  const lists = byId(...types.map((type, order) => makeList({ id: type, name: `Mis ${type}`, type, order })));
  seedPageStore({ data: { folders: {}, lists, items: byId(...items.map((i) => makeItem(i))), notes: {} }, account: { name: "Ana Paz", email: "a@x" } });
}

describe("Today view", () => {
  it("late in the evening every entry is past and the now line closes the agenda without a time", () => {
    seed(["reuniones", "alimentacion"], { id: "m", listId: "reuniones", title: "Daily", due: TODAY, time: "09:30" }, { id: "f", listId: "alimentacion", title: "Cena", due: TODAY, time: "21:00", meal: "Cena" });
    render(<TodayView />);
    expect(document.querySelector(".greet")!.textContent).toBe("Buenas noches, Ana");
    expect([...document.querySelectorAll(".agenda > *")].map((e) => `${e.className}:${e.textContent}`)).toEqual([
      "ag past:09:30DailyMis reuniones",
      "ag past:21:00CenaMis alimentacion · Cena",
      "nowline:Ahora",
    ]);
    fireEvent.click(screen.getByText("Cena").closest("button")!);
    expect([useStore.getState().view, useStore.getState().taskOpen]).toEqual(["list:alimentacion", "f"]);
    expect(screen.queryByRole("textbox", { name: "Agregar algo para hoy" })).toBeNull();
  });

  it("a blank quick add shakes and focuses the field for 600 ms and adds nothing", () => {
    seed(["reuniones", "cobros", "tareas"]);
    render(<TodayView />);
    expect(screen.getByText("Todo al día")).toBeTruthy();
    const input = screen.getByRole("textbox", { name: "Agregar algo para hoy" });
    expect((screen.getByRole("combobox", { name: "Lista" }) as HTMLSelectElement).value).toBe("cobros");
    fireEvent.change(input, { target: { value: "  " } });
    fireEvent.submit(input);
    expect(input.className).toBe("nudge");
    expect(document.activeElement).toBe(input);
    act(() => vi.advanceTimersByTime(NUDGE_MS - 1));
    expect(input.className).toBe("nudge");
    act(() => vi.advanceTimersByTime(1));
    expect(input.className).toBe("");
    expect(Object.keys(useStore.getState().data.items)).toEqual([]);
    expect(useStore.getState().dirtyAt).toBe(0);
  });

  it("a quick-added line is due today in the chosen list, and counted", () => {
    seed(["tareas", "cobros"]);
    render(<TodayView />);
    fireEvent.change(screen.getByRole("combobox", { name: "Lista" }), { target: { value: "cobros" } });
    const input = screen.getByRole("textbox", { name: "Agregar algo para hoy" });
    fireEvent.change(input, { target: { value: " Factura " } });
    fireEvent.submit(input);
    const [it] = Object.values(useStore.getState().data.items);
    expect([it.listId, it.title, it.due]).toEqual(["cobros", "Factura", TODAY]);
    expect(useStore.getState().toasts.map((t) => [t.title, t.body])).toEqual([["Agregado a Mis cobros", "Factura"]]);
    expect([...document.querySelectorAll(".sum .chip")].map((c) => c.textContent)).toEqual(["1 pendientes", "0 reuniones", "1 cobro vence hoy"]);
  });
});
