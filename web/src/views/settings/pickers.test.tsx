// @vitest-environment jsdom
// The settings pickers: what each writes, the monitor thumbnails, the placement's effect on a
// hidden panel, the sliders and the shortcut rows.
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ReactElement } from "react";
import type { MonitorInfo } from "../../bridge";
import { useStore } from "../../store";
import type { Settings } from "../../store";
import { resetPageStore, seedPageStore } from "../../store/testing";
import {
  GlassSlider,
  IslandModePicker,
  MonitorPicker,
  PanelModePicker,
  PlacementPicker,
  ShortcutList,
  ThemePicker,
  ToneSlider,
  autostartLabel,
} from "./pickers";

const monitors = vi.hoisted(() => ({ list: [] as MonitorInfo[] }));

vi.mock("../../bridge", async (original) => ({
  ...(await original<typeof import("../../bridge")>()),
  listMonitors: vi.fn(async () => monitors.list),
}));

const settings = () => useStore.getState().settings;

function seedSettings(patch: Partial<Settings>) {
  seedPageStore({ settings: { ...settings(), ...patch } });
}

beforeEach(() => {
  monitors.list = [
    { index: 0, name: "DP-1", width: 1920, height: 1080, primary: false },
    { index: 1, name: "HDMI-1", width: 2560, height: 1440, primary: true },
  ];
});

afterEach(() => {
  cleanup();
  resetPageStore();
  document.documentElement.removeAttribute("data-mode");
});

describe("what each picker writes", () => {
  it.each<[string, () => ReactElement, string, Partial<Settings>]>([
    ["placement left", () => <PlacementPicker />, "Izquierda", { place: "side", side: "left" }],
    ["placement top", () => <PlacementPicker />, "Arriba", { place: "top", side: "right" }],
    ["panel mode docked", () => <PanelModePicker />, "Anclado", { mode: "docked" }],
    ["panel mode auto-hide", () => <PanelModePicker />, "Auto-ocultar", { mode: "autohide" }],
    ["island only when needed", () => <IslandModePicker />, "Solo cuando hace falta", { islandMode: "auto" }],
    ["theme dark", () => <ThemePicker />, "Oscuro", { theme: "dark" }],
    ["theme light", () => <ThemePicker />, "Claro", { theme: "light" }],
  ])("%s", (_, picker, option, patch) => {
    render(picker());
    const button = screen.getByText(option).closest("button")!;
    expect(button.getAttribute("aria-checked")).toBe("false");
    fireEvent.click(button);
    expect(settings()).toMatchObject(patch);
    expect(button.getAttribute("aria-checked")).toBe("true");
  });

  it("draws the panel modes on the chosen side and the themes' previews", () => {
    seedSettings({ side: "left" });
    const { container } = render(
      <>
        <PanelModePicker />
        <ThemePicker />
      </>,
    );
    expect([...container.querySelectorAll(".mini")].map((e) => e.className)).toEqual(["mini floating flip", "mini docked flip", "mini autohide flip"]);
    expect([...container.querySelectorAll(".tp")].map((e) => e.className)).toEqual(["tp system", "tp dark", "tp light"]);
    expect(screen.getByText("Sigue a Linux")).toBeTruthy();
  });

  it("names the host in the start-at-login label", () => {
    expect(autostartLabel()).toBe("Abrir Vindle al iniciar Linux");
  });
});

describe("MonitorPicker", () => {
  async function renderMonitors() {
    const view = render(<MonitorPicker />);
    await act(async () => {});
    return view;
  }

  it("draws each monitor to scale against the widest, with its caption", async () => {
    const { container } = await renderMonitors();
    const thumbs = [...container.querySelectorAll<HTMLElement>(".mon")];
    expect(thumbs.map((t) => [t.style.width, t.style.height, t.getAttribute("aria-label")])).toEqual([
      ["130px", "73px", "Monitor 1, 1920 × 1080"],
      ["150px", "84px", "Monitor 2, 2560 × 1440"],
    ]);
    expect([...container.querySelectorAll(".mon-cap")].map((c) => c.textContent)).toEqual(["1920 × 1080", "Principal · 2560 × 1440"]);
  });

  it("marks the stored monitor, or the primary one when the stored index is gone", async () => {
    seedSettings({ monitor: 3, place: "top" });
    const { container } = await renderMonitors();
    const chosen = () => [...container.querySelectorAll(".mon")].map((m) => m.getAttribute("aria-checked"));
    expect(chosen()).toEqual(["false", "true"]);
    expect(container.querySelector(".mon.on .mon-p")!.className).toBe("mon-p top");
    fireEvent.click(screen.getByLabelText("Monitor 1, 1920 × 1080"));
    expect(settings().monitor).toBe(0);
    expect(chosen()).toEqual(["true", "false"]);
  });

  it("shows nothing while the list is empty", async () => {
    monitors.list = [];
    const { container } = await renderMonitors();
    expect(container.innerHTML).toBe("");
  });
});

describe("PlacementPicker", () => {
  it("choosing a side shows a hidden panel; choosing the top leaves it as it was", () => {
    seedPageStore({ settings: { ...settings(), place: "top" }, hidden: true });
    render(<PlacementPicker full />);
    expect(screen.getByRole("radiogroup", { name: "Ubicación de Vindle" }).className).toBe("seg full");
    fireEvent.click(screen.getByText("Arriba"));
    expect(useStore.getState().hidden).toBe(true);
    fireEvent.click(screen.getByText("Izquierda"));
    expect([settings().place, settings().side, useStore.getState().hidden]).toEqual(["side", "left", false]);
  });
});

describe("sliders", () => {
  it("the glass slider shows a whole percent and is disabled with reduced transparency", () => {
    seedSettings({ glass: 0.555 });
    const { rerender } = render(<GlassSlider />);
    expect(screen.getByText("56 %")).toBeTruthy();
    const range = screen.getByLabelText<HTMLInputElement>("Intensidad del vidrio");
    fireEvent.change(range, { target: { value: "0.8" } });
    expect(settings().glass).toBe(0.8);
    act(() => useStore.getState().setSettings({ reduceTransparency: true }));
    rerender(<GlassSlider />);
    expect(range.disabled).toBe(true);
  });

  it.each<[string, keyof Settings, string]>([
    ["dark", "toneDark", "Tono del tema oscuro"],
    ["light", "toneLight", "Tono del tema claro"],
  ])("with the %s theme showing, the tone slider edits %s", (mode, key, title) => {
    document.documentElement.setAttribute("data-mode", mode);
    render(<ToneSlider />);
    expect(screen.getByText(title)).toBeTruthy();
    fireEvent.change(screen.getByLabelText("Tono del vidrio"), { target: { value: "80" } });
    expect(settings()[key]).toBe(80);
    expect(settings()[key === "toneDark" ? "toneLight" : "toneDark"]).toBe(50);
  });

  it.each([
    [34, "Más oscuro"],
    [35, "Medio"],
    [65, "Medio"],
    [66, "Más claro"],
  ])("a tone of %i reads %s", (tone, chip) => {
    seedSettings({ toneLight: tone });
    const { container } = render(<ToneSlider />);
    expect(container.querySelector(".chip")!.textContent).toBe(chip);
  });
});

describe("ShortcutList", () => {
  it("records one row at a time; a second click stops without changing the combination", () => {
    const { container } = render(<ShortcutList />);
    expect([...container.querySelectorAll(".kb-row > span")].map((e) => e.textContent)).toEqual([
      "Mostrar u ocultar Vindle",
      "Captura rápida",
      "Buscar",
      "Comprimir o expandir",
    ]);
    const quick = screen.getByLabelText("Cambiar atajo: Captura rápida");
    expect([...quick.querySelectorAll("kbd")].map((k) => k.textContent)).toEqual(["Ctrl", "Alt", "N"]);
    fireEvent.click(quick);
    expect(useStore.getState().recording).toBe("quick");
    expect(quick.className).toBe("kbd-btn rec");
    expect(quick.textContent).toBe("Presioná la combinación…");
    fireEvent.click(screen.getByLabelText("Cambiar atajo: Buscar"));
    expect(useStore.getState().recording).toBe("search");
    fireEvent.click(screen.getByLabelText("Cambiar atajo: Buscar"));
    expect(useStore.getState().recording).toBeNull();
    expect(settings().shortcuts.search).toBe("Ctrl+K");
  });
});
