// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { useStore } from "../../store";
import { resetPageStore, seedPageStore } from "../../store/testing";
import { useUpdater } from "../../store/updaterStore";
import { defaultSettings } from "../../store";
import { SettingsView } from "./SettingsView";

afterEach(() => {
  cleanup();
  resetPageStore();
  useUpdater.setState({ enabled: false, current: "", phase: "idle" });
});

const heading = () => screen.getByRole("heading", { level: 2 }).textContent;

describe("SettingsView", () => {
  it("goes from the index to a page and back", () => {
    seedPageStore({ view: "settings" });
    render(<SettingsView />);
    expect(heading()).toBe("Ajustes");
    expect(screen.getAllByRole("button").filter((b) => b.className === "set-link")).toHaveLength(8);
    fireEvent.click(screen.getByRole("button", { name: /^Datos/ }));
    expect([heading(), useStore.getState().settingsTab]).toEqual(["Datos", "data"]);
    fireEvent.click(screen.getByRole("button", { name: "Volver" }));
    expect([heading(), useStore.getState().settingsTab, useStore.getState().view]).toEqual(["Ajustes", null, "settings"]);
  });

  it("a tab that names no page shows the index", () => {
    seedPageStore({ view: "settings", settingsTab: "constructor" });
    render(<SettingsView />);
    expect(heading()).toBe("Ajustes");
  });

  it.each([
    [false, false],
    [true, true],
  ])("about: the carried version while none was read; the update box only with updates (%s)", (enabled, box) => {
    useUpdater.setState({ enabled });
    seedPageStore({ view: "settings", settingsTab: "about" });
    const { container } = render(<SettingsView />);
    expect(screen.getByText("Versión 0.1.5")).toBeTruthy();
    expect(container.querySelector(".update-box") !== null).toBe(box);
    fireEvent.click(screen.getByRole("button", { name: "Repetir la configuración inicial" }));
    expect(useStore.getState()).toMatchObject({ stage: "setup", setupStep: 0, returning: true });
  });

  it("startup: starting collapsed cannot change while start at login is off", () => {
    seedPageStore({ view: "settings", settingsTab: "startup", settings: { ...defaultSettings(), autostart: false } });
    render(<SettingsView />);
    expect(screen.getByRole("switch", { name: "Abrir Vindle al iniciar Linux" }).getAttribute("aria-checked")).toBe("false");
    expect((screen.getByRole("switch", { name: "Empezar comprimido" }) as HTMLButtonElement).disabled).toBe(true);
  });

  it("panel: the docked note names no other system; the top placement shows the island's options", () => {
    seedPageStore({ view: "settings", settingsTab: "panel", settings: { ...defaultSettings(), mode: "docked" } });
    const { container, unmount } = render(<SettingsView />);
    expect(container.querySelector(".note-box")?.textContent).toBe(
      "Por ahora el modo anclado no reserva espacio: las ventanas maximizadas pueden quedar debajo del panel.",
    );
    unmount();
    seedPageStore({ settings: { ...defaultSettings(), place: "top", islandHover: false } });
    render(<SettingsView />);
    expect(screen.getByRole("switch", { name: "Abrir al pasar el mouse" }).getAttribute("aria-checked")).toBe("false");
    expect(screen.queryByRole("slider", { name: "Ancho del panel" })).toBeNull();
  });

  it("panel: dragging the width moves only the shown value until the knob is let go; a key applies at once", () => {
    seedPageStore({ view: "settings", settingsTab: "panel", settings: { ...defaultSettings(), side: "right", width: 320 } });
    render(<SettingsView />);
    const slider = screen.getByRole("slider", { name: "Ancho del panel" }) as HTMLInputElement;
    const width = () => useStore.getState().settings.width;
    for (const v of ["300", "280"]) fireEvent.input(slider, { target: { value: v } });
    expect([width(), screen.getByText("280 px cuando está expandido") !== null]).toEqual([320, true]);
    fireEvent.change(slider);
    expect(width()).toBe(280);
    // An arrow key brings its input and its change together.
    fireEvent.input(slider, { target: { value: "284" } });
    fireEvent.change(slider);
    expect([width(), slider.value]).toEqual([284, "284"]);
    // A drag that comes back to where it began leaves nothing pending.
    fireEvent.input(slider, { target: { value: "300" } });
    fireEvent.input(slider, { target: { value: "284" } });
    act(() => useStore.getState().setSettings({ width: 340 }));
    expect(screen.getByText("340 px cuando está expandido")).toBeTruthy();
  });

  it("account: a local-only user leaves to the welcome through the confirmation", () => {
    seedPageStore({ view: "settings", settingsTab: "account", localOnly: true, account: { name: "", email: "" } });
    render(<SettingsView />);
    expect(screen.getByText("Usando Vindle sin cuenta, solo en este equipo")).toBeTruthy();
    expect(screen.queryByText("Sincronización")).toBeNull();
    expect(screen.getByText("PC con Linux")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Salir y volver a la bienvenida" }));
    expect(useStore.getState().modal).toEqual({ type: "logout" });
  });

  it("notif: a switch writes its one flag", () => {
    seedPageStore({ view: "settings", settingsTab: "notif" });
    render(<SettingsView />);
    fireEvent.click(screen.getByRole("switch", { name: "Resumen del día" }));
    expect(useStore.getState().settings.notif).toEqual({ rem: true, meet: true, digest: false, sound: true });
  });
});
