// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { useStore } from "../../store";
import { resetPageStore, seedPageStore } from "../../store/testing";
import { fixClock } from "../testing/clock";
import { byId, makeItem, makeList } from "../testing/fixtures";
import { AllTasksView } from "./AllTasksView";

fixClock();
afterEach(() => {
  cleanup();
  resetPageStore();
});

describe("all tasks view", () => {
  it("groups by list under its filter, which survives as the store's; rows open their list", () => {
    const lists = byId(makeList({ id: "a", name: "Casa", order: 1 }), makeList({ id: "b", name: "Oficina", type: "trabajos", order: 0 }));
    const items = byId(makeItem({ id: "x", listId: "a", title: "Pintar", due: "2026-03-04" }), makeItem({ id: "y", listId: "b", title: "Cotizar" }));
    seedPageStore({ data: { folders: {}, lists, items, notes: {} } });
    render(<AllTasksView />);
    const heads = () => [...document.querySelectorAll(".sec-h")].map((h) => h.textContent);
    expect(screen.getByRole("button", { name: "Hoy y vencidas" }).getAttribute("aria-pressed")).toBe("true");
    expect(heads()).toEqual(["Casa1"]);
    fireEvent.click(screen.getByRole("button", { name: "Pendientes" }));
    expect(useStore.getState().taskFilter).toBe("all");
    expect(heads()).toEqual(["Oficina1", "Casa1"]);
    fireEvent.click(screen.getByRole("button", { name: "Completadas" }));
    expect(screen.getByText("Nada por acá")).toBeTruthy();
    expect(screen.getByText("No hay tareas con este filtro.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Próximos 7 días" }));
    fireEvent.click(screen.getByText("Pintar"));
    expect([useStore.getState().view, useStore.getState().taskOpen]).toEqual(["list:a", "x"]);
  });
});
