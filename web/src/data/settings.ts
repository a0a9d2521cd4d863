// This machine's preferences. They travel with the persisted state, never to Drive. Fresh records
// on every call, so callers may change what they get.

export interface Shortcuts {
  toggle: string;
  quick: string;
  search: string;
  collapse: string;
}

export interface NotifSettings {
  rem: boolean;
  meet: boolean;
  digest: boolean;
  sound: boolean;
}

export interface Settings {
  monitor: number;
  side: "left" | "right";
  place: "side" | "top";
  islandMode: "always" | "auto";
  islandHover: boolean;
  mode: "floating" | "docked" | "autohide";
  width: number;
  autoCollapse: boolean;
  onTop: boolean;
  theme: "system" | "dark" | "light";
  glass: number;
  toneDark: number;
  toneLight: number;
  reduceTransparency: boolean;
  mascotAnim: boolean;
  textSize: "s" | "m" | "l";
  density: "comfy" | "compact";
  autostart: boolean;
  startCollapsed: boolean;
  shortcuts: Shortcuts;
  notif: NotifSettings;
  backupOnedrive: boolean;
}

export function defaultShortcuts(): Shortcuts {
  return { toggle: "Ctrl+Alt+T", quick: "Ctrl+Alt+N", search: "Ctrl+K", collapse: "Ctrl+\\" };
}

export function defaultSettings(): Settings {
  return {
    monitor: 0,
    side: "right",
    place: "side",
    islandMode: "always",
    islandHover: true,
    mode: "floating",
    width: 288,
    autoCollapse: false,
    onTop: true,
    theme: "system",
    glass: 0.55,
    toneDark: 50,
    toneLight: 50,
    reduceTransparency: false,
    mascotAnim: true,
    textSize: "m",
    density: "comfy",
    autostart: true,
    startCollapsed: false,
    shortcuts: defaultShortcuts(),
    notif: { rem: true, meet: true, digest: true, sound: true },
    backupOnedrive: false,
  };
}
