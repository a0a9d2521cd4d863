// What the panel draws above its views: the modal, the in-panel popover, the in-panel search
// palette and the in-panel quick capture. Opening one is a store change; closing one clears its field.
import type { QuickOpenPayload } from "../data/floatingMessages";
import type { Slice } from "./slice";
import type { ListModal, Modal, PaletteState, Popover } from "./types";

export interface OverlaySlice {
  modal: Modal | null;
  pop: Popover | null;
  palette: PaletteState | null;
  /** Quick capture drawn over the panel (a plain browser has no quick-capture window), or null. */
  inPageQuick: QuickOpenPayload | null;

  /** Opens a modal; the popover and the palette close. */
  openModal(modal: Modal): void;
  /** Merges an edit into the open list modal; nothing happens while another modal is open. */
  patchListModal(patch: Partial<Omit<ListModal, "type">>): void;
  closeModal(): void;
  /** Opens the popover, or closes it when the same type for the same id is already open. */
  togglePopover(pop: Popover): void;
  closePopover(): void;
  /** The in-panel palette with an empty query; the popover closes. */
  openPaletteInPanel(): void;
  /** A new query selects the first row again. */
  setPaletteQuery(q: string): void;
  setPaletteIndex(i: number): void;
  closePalette(): void;
  openInPageQuick(payload: QuickOpenPayload): void;
  closeInPageQuick(): void;
  /** Escape: closes the palette, else the popover, else the modal, else the item sheet. */
  closeTopmost(): void;
}

export const overlaySlice: Slice<OverlaySlice> = (set, get) => ({
  modal: null,
  pop: null,
  palette: null,
  inPageQuick: null,

  openModal: (modal) => set({ modal, pop: null, palette: null }),

  patchListModal: (patch) => {
    const m = get().modal;
    if (m && m.type === "list") set({ modal: { ...m, ...patch } });
  },

  closeModal: () => set({ modal: null }),

  togglePopover: (pop) => {
    const cur = get().pop;
    set({ pop: cur && cur.type === pop.type && cur.id === pop.id ? null : pop });
  },

  closePopover: () => set({ pop: null }),

  openPaletteInPanel: () => set({ palette: { q: "", i: 0 }, pop: null }),

  setPaletteQuery: (q) => {
    if (get().palette) set({ palette: { q, i: 0 } });
  },

  setPaletteIndex: (i) => {
    const p = get().palette;
    if (p) set({ palette: { q: p.q, i } });
  },

  closePalette: () => set({ palette: null }),

  openInPageQuick: (payload) => set({ inPageQuick: payload }),

  closeInPageQuick: () => set({ inPageQuick: null }),

  closeTopmost: () => {
    const s = get();
    if (s.palette) set({ palette: null });
    else if (s.pop) set({ pop: null });
    else if (s.modal) set({ modal: null });
    else if (s.taskOpen) set({ taskOpen: null });
  },
});
