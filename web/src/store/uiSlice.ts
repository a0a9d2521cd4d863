// Panel state shared between components: stage, views, filters, overlays, settings and the
// mascot's passing mood. Nothing here touches the data document.
import { emptyData } from "../data/dataHelpers";
import { defaultFocus } from "../data/focus";
import { defaultSettings } from "./settings";
import type { Slice } from "./slice";
import type { StoreActions, StoreFields } from "./types";

export const DEFAULT_MOOD_MS = 2600;

export function defaultFields(): StoreFields {
  return {
    loaded: false,
    stage: "welcome",
    authPhase: "idle",
    authError: null,
    setupStep: 0,
    returning: false,
    remoteFound: null,
    account: null,
    localOnly: false,
    data: emptyData(),
    settings: defaultSettings(),
    suggest: {
      tareas: true,
      recordatorios: true,
      reuniones: true,
      rutinas: true,
      alimentacion: false,
      trabajos: false,
      cobros: true,
      economia: true,
    },
    collapsed: false,
    hidden: false,
    revealed: false,
    sync: "local",
    syncAt: 0,
    syncError: null,
    view: null,
    taskOpen: null,
    filter: "all",
    taskFilter: "today",
    noteQuery: "",
    settingsTab: null,
    listMode: {},
    modal: null,
    pop: null,
    palette: null,
    recording: null,
    toasts: [],
    dirtyAt: 0,
    focus: defaultFocus(),
    timers: [],
    focusLog: {},
    moodFlash: null,
    quiet: false,
  };
}

type UiActions = Pick<StoreActions, "set" | "setSettings" | "go" | "closeDetail" | "flashMood">;

export const uiSlice: Slice<UiActions> = (set, get, env) => ({
  set: (partial) => set(partial),

  setSettings: (patch) => set((s) => ({ settings: { ...s.settings, ...patch } })),

  go: (view, toggle = false) => {
    const s = get();
    let next = view;
    let tab = s.settingsTab;
    if (view === "settings" || view === "clouds") {
      if (toggle && s.view === view && (view === "clouds" || s.settingsTab === null)) next = null;
      tab = view === "clouds" ? "clouds" : null;
    } else if (toggle && s.view === view) {
      next = null;
    }
    set({
      view: next,
      settingsTab: tab,
      taskOpen: null,
      pop: null,
      filter: "all",
      revealed: s.settings.mode === "autohide" ? true : s.revealed,
    });
  },

  closeDetail: () => {
    const s = get();
    if (s.settings.place === "top") {
      if (s.view !== null && s.view !== "today") set({ view: "today", taskOpen: null, pop: null });
      else set({ hidden: true, taskOpen: null, pop: null });
    } else {
      set({ view: null, taskOpen: null, pop: null });
    }
  },

  flashMood: (mood, ms = DEFAULT_MOOD_MS) => set({ moodFlash: { mood, until: env.now() + ms } }),
});
