// Where the panel window goes and how wide it is, derived from the store on every render.
import type { PanelLayout } from "../../bridge";
import type { AppStore } from "../../store";

export const DETAIL_WIDTH = 440;
export const RAIL_WIDTH = 76;
export const TOP_PANEL_SIZE = { width: 640, height: 600 } as const;
export const ONBOARDING_WIDTH = 560;
export const AUTOHIDE_LEAVE_MS = 800;

type LayoutFields = Pick<AppStore, "collapsed" | "settings" | "view" | "modal" | "palette" | "inPageQuick" | "stage" | "revealed">;

export interface PanelSizes {
  navWidth: number;
  detailOpen: boolean;
  panelWidth: number;
  strip: boolean;
  top: boolean;
}

/** The panel's widths and modes. The palette and quick capture widen it only where they are drawn in it. */
export function panelSizes(s: LayoutFields, inShell: boolean): PanelSizes {
  const navWidth = s.collapsed ? RAIL_WIDTH : s.settings.width;
  const detailOpen = s.view !== null || s.modal !== null || (!inShell && (s.palette !== null || s.inPageQuick !== null));
  return {
    navWidth,
    detailOpen,
    panelWidth: navWidth + (detailOpen ? DETAIL_WIDTH : 0),
    strip: s.stage === "app" && s.settings.mode === "autohide" && !s.revealed,
    top: s.settings.place === "top",
  };
}

export type WindowRequest =
  | { kind: "centered"; width: number; height: number; onTop: false }
  | { kind: "panel"; layout: PanelLayout; onTop: boolean };

/** What the layout effect asks the native side for. */
export function windowRequest(s: Pick<AppStore, "stage" | "settings">, sizes: PanelSizes): WindowRequest {
  if (s.stage !== "app") {
    return { kind: "centered", width: ONBOARDING_WIDTH, height: s.stage === "setup" ? 720 : 640, onTop: false };
  }
  if (sizes.top) {
    return {
      kind: "panel",
      layout: {
        monitor: s.settings.monitor,
        side: "top",
        mode: "floating",
        width: TOP_PANEL_SIZE.width,
        reserve: 0,
        strip: false,
        height: TOP_PANEL_SIZE.height,
      },
      onTop: true,
    };
  }
  return {
    kind: "panel",
    layout: {
      monitor: s.settings.monitor,
      side: s.settings.side,
      mode: s.settings.mode,
      width: sizes.panelWidth,
      reserve: sizes.navWidth,
      strip: sizes.strip,
    },
    onTop: s.settings.onTop || s.settings.mode !== "floating",
  };
}
