// The shape of the application store: its fields and its actions.
import type { ListType } from "../data/constants";
import type { FocusState, Timer } from "../data/focus";
import type { AppData, Item, List, Note } from "../data/records";
import type { Settings } from "./settings";

export type Stage = "welcome" | "auth" | "setup" | "app";
export type AuthPhase = "idle" | "waiting" | "verifying" | "done";
export type SyncState = "local" | "syncing" | "ok" | "paused" | "offline" | "error";
export type Mood = "contento" | "concentrado" | "feliz" | "duerme" | "cansado" | "aviso" | "festeja";
export type ShortcutName = "toggle" | "quick" | "search" | "collapse";

export interface Account {
  name: string;
  email: string;
  picture?: string;
}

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
}

export type ToastInput = string | { title: string; body?: string; actions?: ToastAction[] };

export interface Popover {
  type: string;
  id: string | null;
  x: number;
  y: number;
  ay: number;
}

export interface PaletteState {
  q: string;
  i: number;
}

/** The open modal: a kind and whatever that kind needs. */
export interface Modal {
  type: string;
  [key: string]: unknown;
}

export interface MoodFlash {
  mood: Mood;
  until: number;
}

export type NewList = Pick<List, "name" | "type" | "icon" | "color" | "folderId">;

export interface StoreFields {
  loaded: boolean;
  stage: Stage;
  authPhase: AuthPhase;
  authError: string | null;
  setupStep: number;
  returning: boolean;
  remoteFound: AppData | null;
  account: Account | null;
  localOnly: boolean;
  data: AppData;
  settings: Settings;
  suggest: Record<Exclude<ListType, "personalizada">, boolean>;
  collapsed: boolean;
  hidden: boolean;
  revealed: boolean;
  sync: SyncState;
  syncAt: number;
  syncError: string | null;
  view: string | null;
  taskOpen: string | null;
  filter: "all" | "open" | "today" | "done";
  taskFilter: "today" | "week" | "all" | "done";
  noteQuery: string;
  settingsTab: string | null;
  listMode: Record<string, "list" | "board">;
  modal: Modal | null;
  pop: Popover | null;
  palette: PaletteState | null;
  recording: ShortcutName | null;
  toasts: Toast[];
  dirtyAt: number;
  focus: FocusState;
  timers: Timer[];
  focusLog: Record<string, number>;
  moodFlash: MoodFlash | null;
  quiet: boolean;
}

export interface StoreActions {
  set(partial: Partial<AppStore> | ((s: AppStore) => Partial<AppStore>)): void;
  setSettings(patch: Partial<Settings>): void;
  go(view: string | null, toggle?: boolean): void;
  closeDetail(): void;
  toast(arg: ToastInput): void;
  dismissToast(id: string): void;
  flashMood(mood: Mood, ms?: number): void;
  /** Sets `data` = f(data) and stamps `dirtyAt` with now, in one change. */
  mutateData(f: (d: AppData) => AppData): void;
  addFolder(name: string): string;
  toggleFolder(id: string): void;
  addList(fields: NewList): string;
  updateList(id: string, patch: Partial<List>): void;
  deleteList(id: string): void;
  addItem(listId: string, title: string, extra?: Partial<Item>): Item | null;
  updateItem(id: string, patch: Partial<Item>): void;
  toggleDone(id: string): void;
  toggleRoutineDay(id: string, day: string): void;
  bumpHabit(id: string, step: number): boolean;
  deleteItem(id: string): void;
  addNote(extra?: Partial<Note>): string;
  updateNote(id: string, patch: Partial<Note>): void;
  deleteNote(id: string): void;
  duplicateNote(id: string): string | null;
  restore(kind: string, id: string): void;
  createSuggestedLists(): void;
}

export type AppStore = StoreFields & StoreActions;

/** What the store reads from its surroundings: the clock and this machine's kind. */
export interface StoreEnv {
  now(): number;
  device: string;
}
