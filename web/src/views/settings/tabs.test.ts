import { describe, expect, it } from "vitest";
import { defaultSettings } from "../../store";
import type { Settings } from "../../store";
import { findTab, SETTINGS_TABS, tabSummary } from "./tabs";
import type { SettingsTabKey, SummaryInput } from "./tabs";

function input(settings: Partial<Settings> = {}, over: Partial<SummaryInput> = {}): SummaryInput {
  return {
    settings: { ...defaultSettings(), ...settings },
    account: null,
    localOnly: false,
    updater: { phase: "idle", current: "" },
    ...over,
  };
}

describe("tabSummary", () => {
  it.each<[string, SettingsTabKey, SummaryInput, string]>([
    ["side panel", "panel", input({ side: "left", mode: "autohide", width: 300 }), "Izquierda · Auto-ocultar · 300 px"],
    ["docked on the right", "panel", input({ mode: "docked" }), "Derecha · Anclado · 288 px"],
    ["top, island always", "panel", input({ place: "top", mode: "docked" }), "Arriba · isla siempre visible"],
    ["top, island when needed", "panel", input({ place: "top", islandMode: "auto" }), "Arriba · isla solo cuando hace falta"],
    ["system theme and glass", "look", input({ glass: 0.555 }), "Tema del sistema · Vidrio 56 %"],
    ["reduced transparency", "look", input({ theme: "light", reduceTransparency: true }), "Claro · Sin transparencia"],
    ["start at login", "startup", input(), "Se abre al iniciar · Ctrl + Alt + T"],
    ["manual start", "startup", input({ autostart: false, shortcuts: { toggle: "Alt+Shift+V", quick: "", search: "", collapse: "" } }), "Inicio manual · Alt + Shift + V"],
    ["an account's e-mail", "account", input({}, { account: { name: "Lucía", email: "lu@example.com" } }), "lu@example.com"],
    ["an account without e-mail", "account", input({}, { account: { name: "Lucía", email: "" } }), "Lucía"],
    ["no account", "account", input(), "Sin cuenta"],
    ["local-only clouds", "clouds", input({}, { localOnly: true }), "Solo en este equipo"],
    ["signed-in clouds", "clouds", input(), "Google Drive · archivos por enlace"],
    ["one notice of four", "notif", input({ notif: { rem: false, meet: false, digest: true, sound: false } }), "1 de 4 activadas"],
    ["data", "data", input(), "Exportar y papelera"],
    ["version not read yet", "about", input(), "Versión 0.1.5"],
    ["running version", "about", input({}, { updater: { phase: "latest", current: "0.2.0" } }), "Versión 0.2.0"],
    ["an update on offer", "about", input({}, { updater: { phase: "available", next: "0.2.1", current: "0.2.0" } }), "Versión 0.2.1 disponible"],
    ["a failed update shows the running version", "about", input({}, { updater: { phase: "error", next: "0.2.1", current: "0.2.0" } }), "Versión 0.2.0"],
  ])("%s", (_name, key, given, expected) => {
    expect(tabSummary(key, given)).toBe(expected);
  });
});

describe("findTab", () => {
  it("knows the eight tabs in order and nothing else", () => {
    expect(SETTINGS_TABS.map((t) => t.key)).toEqual(["panel", "look", "startup", "account", "clouds", "notif", "data", "about"]);
    expect(findTab("clouds")?.label).toBe("Nubes vinculadas");
    expect(findTab(null)).toBeUndefined();
    expect(findTab("toString")).toBeUndefined();
  });
});
