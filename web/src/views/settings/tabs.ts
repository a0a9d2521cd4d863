// The settings view's eight tabs and the one-line summary of each on the index.
import type { Account, Settings } from "../../store";
import type { UpdaterPhase } from "../../store/updaterStore";
import { formatCombo } from "../../ui/text";

export type SettingsTabKey = "panel" | "look" | "startup" | "account" | "clouds" | "notif" | "data" | "about";

export interface SettingsTab {
  key: SettingsTabKey;
  label: string;
  icon: string;
}

export const SETTINGS_TABS: readonly SettingsTab[] = [
  { key: "panel", label: "Panel", icon: "panelClose" },
  { key: "look", label: "Apariencia", icon: "palette" },
  { key: "startup", label: "Inicio y atajos", icon: "keyboard" },
  { key: "account", label: "Cuenta y equipos", icon: "user" },
  { key: "clouds", label: "Nubes vinculadas", icon: "cloud" },
  { key: "notif", label: "Notificaciones", icon: "bell" },
  { key: "data", label: "Datos", icon: "download" },
  { key: "about", label: "Acerca de Vindle", icon: "info" },
];

/** The tab of a key, or undefined for null and anything that names no tab. */
export function findTab(key: string | null): SettingsTab | undefined {
  return SETTINGS_TABS.find((t) => t.key === key);
}

/** The version the program carries, shown while the running one has not been read. */
export const BUILT_VERSION = "0.1.5";

const MODE_NAMES: Record<Settings["mode"], string> = { floating: "Flotante", docked: "Anclado", autohide: "Auto-ocultar" };
const THEME_NAMES: Record<Settings["theme"], string> = { system: "Tema del sistema", dark: "Oscuro", light: "Claro" };

export interface SummaryInput {
  settings: Settings;
  account: Account | null;
  localOnly: boolean;
  updater: { phase: UpdaterPhase; next?: string; current: string };
}

/** The running version, or the carried one while it is unknown. */
export function shownVersion(current: string): string {
  return current || BUILT_VERSION;
}

export function tabSummary(key: SettingsTabKey, { settings: s, account, localOnly, updater }: SummaryInput): string {
  switch (key) {
    case "panel":
      if (s.place === "top") return "Arriba · " + (s.islandMode === "auto" ? "isla solo cuando hace falta" : "isla siempre visible");
      return `${s.side === "left" ? "Izquierda" : "Derecha"} · ${MODE_NAMES[s.mode] ?? MODE_NAMES.floating} · ${s.width} px`;
    case "look":
      return `${THEME_NAMES[s.theme] ?? THEME_NAMES.system} · ${s.reduceTransparency ? "Sin transparencia" : `Vidrio ${Math.round(s.glass * 100)} %`}`;
    case "startup":
      return `${s.autostart ? "Se abre al iniciar" : "Inicio manual"} · ${formatCombo(s.shortcuts.toggle)}`;
    case "account":
      return account?.email || account?.name || "Sin cuenta";
    case "clouds":
      return localOnly ? "Solo en este equipo" : "Google Drive · archivos por enlace";
    case "notif": {
      const on = [s.notif.rem, s.notif.meet, s.notif.digest, s.notif.sound].filter((f) => f === true).length;
      return `${on} de 4 activadas`;
    }
    case "data":
      return "Exportar y papelera";
    case "about":
      return updater.phase === "available" && updater.next
        ? `Versión ${updater.next} disponible`
        : `Versión ${shownVersion(updater.current)}`;
  }
}
