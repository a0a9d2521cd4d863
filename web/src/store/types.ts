// The shape of the application store: the types its slices share, and the whole store as the
// union of its slices (each slice file declares its own fields and actions).
import type { ListType } from "../data/constants";
import type { DataSlice } from "./dataSlice";
import type { FocusSlice } from "./focusSlice";
import type { NavSlice } from "./navSlice";
import type { OnboardingSlice } from "./onboardingSlice";
import type { OverlaySlice } from "./overlaySlice";
import type { SessionSlice } from "./sessionSlice";
import type { SettingsSlice } from "./settingsSlice";
import type { ToastSlice } from "./toastSlice";

export type { Account, ListMode, PersistedState, Stage } from "../data/persisted";
export type AuthPhase = "idle" | "waiting" | "verifying" | "done";
export type SyncState = "local" | "syncing" | "ok" | "paused" | "offline" | "error";
export type Mood = "contento" | "concentrado" | "feliz" | "duerme" | "cansado" | "aviso" | "festeja";
export type ShortcutName = "toggle" | "quick" | "search" | "collapse";
export type SuggestType = Exclude<ListType, "personalizada">;

export interface ToastAction {
  label: string;
  run: () => void;
}

/** An in-panel notice; held in memory only (its actions are functions). */
export interface Toast {
  id: string;
  title: string;
  body?: string;
  actions?: ToastAction[];
  /** Stays until dismissed instead of going away on its own. */
  sticky?: boolean;
}

/**
 * A text, or a toast without its id. With `id`, the toast replaces one of the same id where it
 * stands (a notice that is updated rather than repeated).
 */
export type ToastInput = string | (Omit<Toast, "id"> & { id?: string });

export type PopoverType = "add" | "account" | "noteMore" | "noteList" | "listMore";

/** The open in-panel popover: its type, the note or list it is about, and where its opener is. */
export interface Popover {
  type: PopoverType;
  id: string | null;
  x: number;
  y: number;
  ay: number;
}

export interface PaletteState {
  q: string;
  i: number;
}

/** The list modal's state while a list is made or edited. */
export interface ListModal {
  type: "list";
  editId?: string;
  name: string;
  ltype: ListType;
  icon: string;
  color: string;
  folderId: string | null;
  iconSet?: boolean;
  colorSet?: boolean;
  autoName?: boolean;
  addingFolder?: boolean;
}

export type Modal = ListModal | { type: "logout" } | { type: "delList"; id: string };

export interface MoodFlash {
  mood: Mood;
  until: number;
}

export type AppStore = DataSlice &
  SettingsSlice &
  NavSlice &
  OverlaySlice &
  SessionSlice &
  FocusSlice &
  ToastSlice &
  OnboardingSlice;

/** What the store reads from its surroundings: the clock and this machine's kind. */
export interface StoreEnv {
  now(): number;
  device: string;
}
