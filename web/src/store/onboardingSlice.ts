// The setup wizard's state and the steps that move the user from onboarding into the panel.
import { mergeData } from "../data/dataHelpers";
import type { AppData } from "../data/records";
import { route, viewPatch } from "./route";
import type { Slice } from "./slice";
import type { SuggestType } from "./types";

export interface OnboardingSlice {
  setupStep: number;
  /** The setup is for a user who already has lists. */
  returning: boolean;
  /** A data document found in Drive at sign-in, or null. */
  remoteFound: AppData | null;
  /** Which suggested lists the setup wizard will create. */
  suggest: Record<SuggestType, boolean>;

  /** Local-only use: the empty account, no sync, into the setup wizard. */
  chooseLocalOnly(): void;
  /** After a sign-in that found nothing to adjust: into the setup wizard. */
  continueToSetup(): void;
  /**
   * Takes the document found in Drive into the local one (local versions win ties), then opens the
   * panel, or with `adjust` the setup wizard for a returning user.
   */
  acceptFoundData(adjust: boolean): void;
  setSetupStep(step: number): void;
  toggleSuggest(type: SuggestType): void;
  /** The wizard's last step: creates the chosen lists (unless returning) and opens the panel. */
  finishSetup(): void;
  /** Runs the setup wizard again, for a returning user. */
  repeatSetup(): void;
}

function hasLists(data: AppData): boolean {
  return Object.values(data.lists).some((l) => l.deleted !== true);
}

export const onboardingSlice: Slice<OnboardingSlice> = (set, get) => ({
  setupStep: 0,
  returning: false,
  remoteFound: null,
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

  chooseLocalOnly: () =>
    set({
      localOnly: true,
      account: { name: "", email: "" },
      stage: "setup",
      setupStep: 0,
      returning: hasLists(get().data),
      sync: "local",
    }),

  continueToSetup: () => set({ stage: "setup", setupStep: 0, returning: hasLists(get().data) }),

  acceptFoundData: (adjust) => {
    const s = get();
    if (s.remoteFound) s.adoptData(mergeData(s.data, s.remoteFound), { fresh: true });
    set({ remoteFound: null });
    if (adjust) set({ stage: "setup", setupStep: 0, returning: true });
    else set({ stage: "app", ...viewPatch(route.today) });
  },

  setSetupStep: (setupStep) => set({ setupStep }),

  toggleSuggest: (type) => set((s) => ({ suggest: { ...s.suggest, [type]: !s.suggest[type] } })),

  finishSetup: () => {
    if (!get().returning) get().createSuggestedLists();
    set({ stage: "app", ...viewPatch(route.today), returning: false, collapsed: false, hidden: false });
  },

  repeatSetup: () => set({ stage: "setup", setupStep: 0, returning: true }),
});
