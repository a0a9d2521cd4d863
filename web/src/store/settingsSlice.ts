// This machine's preferences, the list views' modes and the shortcut being recorded.
import type { Settings } from "../data/settings";
import { defaultSettings } from "../data/settings";
import type { Slice } from "./slice";
import type { ListMode, ShortcutName } from "./types";

export interface SettingsSlice {
  settings: Settings;
  /** Per list id, "list" or "board"; a list without an entry shows as a list. */
  listMode: Record<string, ListMode>;
  /** The shortcut being recorded, or null. */
  recording: ShortcutName | null;
  /** Lays the keys over a copy of the settings (shallow: `shortcuts` and `notif` go whole). */
  setSettings(patch: Partial<Settings>): void;
  setListMode(listId: string, mode: ListMode): void;
  /** Starts recording a shortcut, or stops when that one is already being recorded. */
  toggleRecording(name: ShortcutName): void;
  stopRecording(): void;
  /** Stores a recorded combination and ends the recording. */
  saveShortcut(name: ShortcutName, combo: string): void;
}

export const settingsSlice: Slice<SettingsSlice> = (set, get) => ({
  settings: defaultSettings(),
  listMode: {},
  recording: null,

  setSettings: (patch) => set((s) => ({ settings: { ...s.settings, ...patch } })),

  setListMode: (listId, mode) => set((s) => ({ listMode: { ...s.listMode, [listId]: mode } })),

  toggleRecording: (name) => set({ recording: get().recording === name ? null : name }),

  stopRecording: () => set({ recording: null }),

  saveShortcut: (name, combo) =>
    set((s) => ({ settings: { ...s.settings, shortcuts: { ...s.settings.shortcuts, [name]: combo } }, recording: null })),
});
