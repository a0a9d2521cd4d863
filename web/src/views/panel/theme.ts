// The panel's theme: the root attributes the stylesheet reads and the glass tint for a tone.
import type { Settings } from "../../store";

const DARK_ANCHORS = [[6, 4, 14], [20, 18, 28], [62, 56, 80]];
const LIGHT_ANCHORS = [[206, 202, 222], [250, 249, 253], [255, 255, 255]];

/** "r, g, b" of the glass tint for a tone from 0 to 100 in the dark or light theme. */
export function glassToneColor(dark: boolean, tone: number): string {
  const t = Math.min(100, Math.max(0, Number.isFinite(tone) ? tone : 50)) / 100;
  const [a0, a1, a2] = dark ? DARK_ANCHORS : LIGHT_ANCHORS;
  const [from, to, u] = t < 0.5 ? [a0, a1, 2 * t] : [a1, a2, 2 * t - 1];
  return from.map((a, i) => Math.floor(a + (to[i] - a) * u + 0.5)).join(", ");
}

export function isDark(settings: Pick<Settings, "theme">, systemDark: boolean): boolean {
  return settings.theme === "dark" || (settings.theme === "system" && systemDark);
}

type ThemeSettings = Pick<
  Settings,
  "theme" | "textSize" | "density" | "reduceTransparency" | "glass" | "toneDark" | "toneLight" | "mascotAnim"
>;

/** Writes the theme attributes and properties on the root element; returns whether it is dark. */
export function applyTheme(root: HTMLElement, settings: ThemeSettings, systemDark: boolean): boolean {
  const dark = isDark(settings, systemDark);
  const tone = dark ? settings.toneDark : settings.toneLight;
  root.dataset.mode = dark ? "dark" : "light";
  root.dataset.text = settings.textSize;
  root.dataset.density = settings.density;
  root.dataset.reduce = String(settings.reduceTransparency === true);
  root.style.setProperty("--glass-a", settings.reduceTransparency ? "1" : String(settings.glass));
  root.style.setProperty("--g-tone", glassToneColor(dark, tone ?? 50));
  root.dataset.still = String(settings.mascotAnim === false);
  return dark;
}
