// Navigation and the panel's presence on screen: the detail view (a typed route, kept as text in
// `view`), the open item sheet, the views' filters, and whether the panel is collapsed, hidden,
// slid out or opened quietly. Every way of opening a view is a named action here, and each keeps
// exactly the clearing its caller's rule asks for. `view` is written only through `viewPatch`:
// here, and by the session's stage changes (the load, entering the panel, the logout reset).
import type { Note } from "../data/records";
import type { Slice } from "./slice";
import type { Route } from "./route";
import { viewKey, viewPatch } from "./route";
import type { AppStore } from "./types";

export type ListFilter = "all" | "open" | "today" | "done";
export type TaskFilter = "today" | "week" | "all" | "done";

export interface NavSlice {
  /** The detail view's text form (see route.ts), or null when no detail view is open. */
  view: string | null;
  /** The item whose detail sheet is open over its list, or null. */
  taskOpen: string | null;
  filter: ListFilter;
  taskFilter: TaskFilter;
  noteQuery: string;
  settingsTab: string | null;
  collapsed: boolean;
  hidden: boolean;
  revealed: boolean;
  quiet: boolean;

  /**
   * Opens a view from the navigation: clears the sheet, the popover and the list filter, and
   * slides an auto-hide panel out. With `toggle`, the open view closes instead (for the settings,
   * an open tab returns to the settings' main page).
   */
  go(route: Route, toggle?: boolean): void;
  /** Top placement: back to Today, or hides the panel from Today; side: closes the view. */
  closeDetail(): void;
  /** Opens an item's sheet over its list; nothing else changes but, when asked, the popover. */
  openItem(listId: string, itemId: string, options?: { closePopover?: boolean }): void;
  /** Creates a note and shows it in a shown, expanded panel, closing the popover and palette. */
  openNewNote(extra?: Partial<Note>): string;
  /** Shows a note and closes the popover. */
  openNote(id: string): void;
  /** After the list modal made a list: closes the modal and shows the list without a sheet. */
  openCreatedList(id: string): void;
  /** The settings on one of their tabs; closes the popover. */
  openSettingsTab(tab: string): void;
  /** From a settings tab back to the settings' main page. */
  backToSettings(): void;
  /** The tray's "settings": shows and expands the panel on the settings' main page. */
  showSettingsFromTray(): void;
  /** Moves a note to the trash and shows the notes; closes the popover. */
  trashNote(id: string): void;
  /** Moves a list to the trash and closes its view and the confirmation. */
  trashList(id: string): void;
  setTaskOpen(id: string | null): void;
  setFilter(filter: ListFilter): void;
  setTaskFilter(filter: TaskFilter): void;
  setNoteQuery(query: string): void;
  setSettingsTab(tab: string | null): void;

  setCollapsed(collapsed: boolean): void;
  toggleCollapsed(): void;
  /** The global toggle shortcut: shows or hides the panel (an auto-hide panel slides with it). */
  toggleFromShortcut(): void;
  /** The tray's "toggle": shows or hides the panel, slid out. */
  toggleFromTray(): void;
  /** Shows the panel (a timer or a block ended); with `reveal` it also slides out. */
  showPanel(options?: { reveal?: boolean }): void;
  /** The tray's "note" shows the expanded panel first. */
  showExpanded(): void;
  /**
   * The panel's window went out of sight without the page asking (closed through the window
   * manager, minimised): the panel counts as hidden, so the next show brings it back.
   */
  windowHidden(): void;
  /** The panel's window came back without the page asking (a second start, restored by the user). */
  windowShown(): void;
  panelFocused(): void;
  /** The panel window lost the focus; nothing happens while the popup window is open. */
  panelBlurred(popupOpen: boolean): void;
  /** The auto-hide leave timer fired: slide back unless something keeps the panel out. */
  slideBack(keepOut: { popupOpen: boolean; typing: boolean }): void;
  /** The edge strip was pointed at or clicked. */
  revealPanel(): void;
  /** The pointer entered the island: a hidden top panel opens quietly when hovering opens it. */
  islandPointerEnter(): void;
  /** The island asked to open the panel, with the focus or quietly. */
  islandOpen(focus: boolean): void;
  /** The island's hide timer fired: a quiet top panel hides. */
  islandHideTimeout(): void;
  /** A press inside a quietly opened panel: the user took it over. */
  takeOverQuietPanel(): void;
}

type NavPatch = Partial<Pick<AppStore, "view" | "taskOpen" | "filter" | "settingsTab" | "pop" | "palette" | "modal" | "hidden" | "collapsed" | "revealed">>;

export const navSlice: Slice<NavSlice> = (set, get) => {
  // The one place `view` is written: a route (or none) plus the side effects its caller's rule names.
  const navigate = (to: Route | null, effects: NavPatch = {}) => set({ ...viewPatch(to), ...effects });

  const isTop = () => get().settings.place === "top";

  return {
    view: null,
    taskOpen: null,
    filter: "all",
    taskFilter: "today",
    noteQuery: "",
    settingsTab: null,
    collapsed: false,
    hidden: false,
    revealed: false,
    quiet: false,

    go: (to, toggle = false) => {
      const s = get();
      const key = viewKey(to);
      let next: Route | null = to;
      let tab = s.settingsTab;
      if (to.kind === "settings" || to.kind === "clouds") {
        if (toggle && s.view === key && (to.kind === "clouds" || s.settingsTab === null)) next = null;
        tab = to.kind === "clouds" ? "clouds" : null;
      } else if (toggle && s.view === key) {
        next = null;
      }
      const item = next !== null && next.kind === "list" && next.item !== undefined ? next.item : null;
      navigate(next, {
        settingsTab: tab,
        taskOpen: item,
        pop: null,
        filter: "all",
        revealed: s.settings.mode === "autohide" ? true : s.revealed,
      });
    },

    closeDetail: () => {
      const s = get();
      if (isTop()) {
        if (s.view !== null && s.view !== "today") navigate({ kind: "today" }, { taskOpen: null, pop: null });
        else set({ hidden: true, taskOpen: null, pop: null });
      } else {
        navigate(null, { taskOpen: null, pop: null });
      }
    },

    openItem: (listId, itemId, options = {}) =>
      navigate({ kind: "list", id: listId }, options.closePopover ? { taskOpen: itemId, pop: null } : { taskOpen: itemId }),

    openNewNote: (extra) => {
      const id = get().addNote(extra);
      navigate({ kind: "note", id }, { pop: null, palette: null, hidden: false, collapsed: false });
      return id;
    },

    openNote: (id) => navigate({ kind: "note", id }, { pop: null }),

    openCreatedList: (id) => navigate({ kind: "list", id }, { modal: null, taskOpen: null }),

    openSettingsTab: (tab) => navigate({ kind: "settings" }, { settingsTab: tab, pop: null }),

    backToSettings: () => navigate({ kind: "settings" }, { settingsTab: null }),

    showSettingsFromTray: () =>
      navigate({ kind: "settings" }, { settingsTab: null, hidden: false, collapsed: false, revealed: true }),

    trashNote: (id) => {
      get().deleteNote(id);
      navigate({ kind: "notes" }, { pop: null });
    },

    trashList: (id) => {
      get().deleteList(id);
      navigate(null, { modal: null });
    },

    setTaskOpen: (id) => set({ taskOpen: id }),
    setFilter: (filter) => set({ filter }),
    setTaskFilter: (taskFilter) => set({ taskFilter }),
    setNoteQuery: (noteQuery) => set({ noteQuery }),
    setSettingsTab: (settingsTab) => set({ settingsTab }),

    setCollapsed: (collapsed) => set({ collapsed }),
    toggleCollapsed: () => set({ collapsed: !get().collapsed }),

    toggleFromShortcut: () => {
      const s = get();
      // An auto-hide panel slid in to its edge strip is out of sight though shown: the shortcut
      // brings it out, as it would a hidden one, instead of taking the strip away too.
      if (s.settings.mode === "autohide" && !isTop() && !s.hidden && !s.revealed) {
        set({ quiet: false, revealed: true });
        return;
      }
      set({ hidden: !s.hidden, quiet: false, revealed: s.settings.mode === "autohide" ? s.hidden : s.revealed });
    },

    toggleFromTray: () => set({ hidden: !get().hidden, revealed: true }),

    showPanel: (options = {}) => set(options.reveal ? { hidden: false, revealed: true } : { hidden: false }),

    showExpanded: () => set({ hidden: false, collapsed: false }),

    // Only the panel of the stage "app" is shown and hidden by `hidden`; onboarding's window is not.
    windowHidden: () => {
      const s = get();
      if (s.loaded && s.stage === "app" && !s.hidden) set({ hidden: true, quiet: false });
    },

    windowShown: () => {
      const s = get();
      if (s.loaded && s.stage === "app" && s.hidden) set({ hidden: false, quiet: false });
    },

    panelFocused: () => {
      if (get().quiet) set({ quiet: false });
    },

    panelBlurred: (popupOpen) => {
      const s = get();
      if (s.stage !== "app" || popupOpen) return;
      if (isTop()) {
        if (!s.modal && !s.quiet) set({ hidden: true, pop: null, palette: null });
        return;
      }
      if (s.settings.autoCollapse && !s.collapsed) navigate(null, { collapsed: true, pop: null });
      const now = get();
      if (now.settings.mode === "autohide" && !now.modal) set({ revealed: false, pop: null, palette: null });
    },

    slideBack: ({ popupOpen, typing }) => {
      const s = get();
      if (s.modal || s.pop || s.palette || popupOpen || typing) return;
      set({ revealed: false });
    },

    revealPanel: () => set({ revealed: true }),

    islandPointerEnter: () => {
      const s = get();
      if (s.hidden && s.settings.islandHover) set({ hidden: false, quiet: true });
    },

    islandOpen: (focus) => set({ hidden: false, quiet: !focus }),

    islandHideTimeout: () => {
      const s = get();
      if (isTop() && s.quiet && !s.hidden) set({ hidden: true });
    },

    takeOverQuietPanel: () => {
      if (get().quiet) set({ quiet: false });
    },
  };
};
