// Which root component a window renders, by the page's `w` parameter: "quick", "popup", "toasts"
// and "island" for the floating windows, the panel for anything else. Each root is loaded on
// demand, so a window fetches and runs only its own root's code.
import { lazy, Suspense } from "react";
import type { ComponentType } from "react";
import { prefetchStoreText } from "../bridge";

function lazyRoot(load: () => Promise<ComponentType>): ComponentType {
  const Lazy = lazy(async () => ({ default: await load() }));
  return function Root() {
    return (
      <Suspense fallback={null}>
        <Lazy />
      </Suspense>
    );
  };
}

// The panel's code, asked for once: by the early read of the saved state, which waits for it, and
// by the root's first render.
let panelCode: Promise<ComponentType> | null = null;
const loadPanel = () => (panelCode ??= import("./MainPanel").then((m) => m.MainPanel));
const MainPanel = lazyRoot(loadPanel);

const roots: Record<string, ComponentType> = {
  quick: lazyRoot(() => import("./quick/QuickCapture").then((m) => m.QuickCapture)),
  popup: lazyRoot(() => import("./popup/PopupWindow").then((m) => m.PopupWindow)),
  toasts: lazyRoot(() => import("./toasts/ToastsWindow").then((m) => m.ToastsWindow)),
  island: lazyRoot(() => import("./island/IslandWindow").then((m) => m.IslandWindow)),
};

/** The root of the window `w`; choosing the panel starts opening its saved state while its code loads. */
export function rootFor(w: string): ComponentType {
  if (Object.prototype.hasOwnProperty.call(roots, w)) return roots[w];
  prefetchStoreText("state", loadPanel());
  return MainPanel;
}
