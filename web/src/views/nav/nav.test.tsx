// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { useStore } from "../../store";
import { resetPageStore, seedPageStore } from "../../store/testing";
import { byId, makeFolder, makeList } from "../testing/fixtures";
import { CollapsedRail } from "./CollapsedRail";
import { wheelDelta } from "./ListTabs";
import { SideNav } from "./SideNav";
import { TopBar } from "./TopBar";

afterEach(() => {
  cleanup();
  resetPageStore();
});

function seedLists() {
  const folders = byId(makeFolder({ id: "f1", name: "Trabajo", order: 0 }), makeFolder({ id: "f2", name: "Vacía", order: 1 }), makeFolder({ id: "fx", name: "Borrada", deleted: true }));
  const lists = byId(
    makeList({ id: "a", name: "Suelta", order: 0 }),
    makeList({ id: "b", name: "En carpeta", folderId: "f1", order: 1 }),
    makeList({ id: "c", name: "Huérfana", folderId: "fx", order: 2 }),
    makeList({ id: "d", name: "Borrada", folderId: "f2", order: 3, deleted: true }),
  );
  seedPageStore({ data: { folders, lists, items: {}, notes: {} } });
}

describe("side navigation", () => {
  it("says there are no lists yet", () => {
    render(<SideNav />);
    expect(screen.getByText("Todavía no hay listas")).toBeTruthy();
    expect(screen.getByText("Creá la primera con el botón +")).toBeTruthy();
  });

  it("clicking the open view's row closes it", () => {
    render(<SideNav />);
    const notas = screen.getByText("Notas").closest("button")!;
    fireEvent.click(notas);
    expect(useStore.getState().view).toBe("notes");
    expect(notas.getAttribute("aria-current")).toBe("page");
    fireEvent.click(notas);
    expect(useStore.getState().view).toBeNull();
  });

  it("groups lists by folder, hides empty folders and shows lists of deleted folders loose", () => {
    seedLists();
    render(<SideNav />);
    const labels = [...document.querySelectorAll(".nav-scroll .lbl")].map((e) => e.textContent);
    expect(labels).toEqual(["Hoy", "Notas", "Todas las tareas", "Enfoque", "Suelta", "Huérfana", "Trabajo", "En carpeta"]);
    fireEvent.click(screen.getByText("Trabajo"));
    expect(useStore.getState().data.folders.f1.open).toBe(false);
  });

  it("shows a local-only user without an account and with no cloud", () => {
    seedPageStore({ localOnly: true, account: { name: "", email: "" }, sync: "local" });
    render(<SideNav />);
    expect(screen.getByText("Sin cuenta")).toBeTruthy();
    expect(screen.getByText("Solo en este equipo")).toBeTruthy();
    expect(screen.getByText("Nubes vinculadas").parentElement!.querySelector(".count")!.textContent).toBe("0");
  });
});

describe("collapsed rail", () => {
  it("labels the account with its name and the status without time", () => {
    seedPageStore({ localOnly: true, account: { name: "", email: "" }, sync: "local" });
    render(<CollapsedRail />);
    expect(screen.getByLabelText("Cuenta").getAttribute("data-tip")).toBe(" · Solo en este equipo");
    fireEvent.click(screen.getByLabelText("Expandir panel"));
    expect(useStore.getState().collapsed).toBe(false);
  });
});

describe("top bar", () => {
  it("shows no list tabs without lists, and tabs never toggle", () => {
    render(<TopBar />);
    expect(document.querySelector(".tb-lists-wrap")).toBeNull();
    const notas = screen.getByText("Notas").closest("button")!;
    fireEvent.click(notas);
    fireEvent.click(notas);
    expect(useStore.getState().view).toBe("notes");
  });

  it("shows one tab per active list and an add tab", () => {
    seedLists();
    render(<TopBar />);
    expect([...document.querySelectorAll(".tb-list")].map((e) => e.textContent)).toEqual(["Suelta", "En carpeta", "Huérfana", ""]);
  });
});

describe("wheelDelta", () => {
  it.each([
    [{ deltaX: 0, deltaY: 30, deltaMode: 0 }, 30],
    [{ deltaX: -12, deltaY: 3, deltaMode: 0 }, -12],
    [{ deltaX: 0, deltaY: 2, deltaMode: 1 }, 80],
    [{ deltaX: 0, deltaY: -1, deltaMode: 2 }, -500],
  ])("%j → %i", (e, want) => expect(wheelDelta(e, 500)).toBe(want));
});
