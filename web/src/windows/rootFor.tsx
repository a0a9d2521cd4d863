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

const MainPanel = lazyRoot(() => import("./MainPanel").then((m) => m.MainPanel));

const roots: Record<string, ComponentType> = {
  quick: lazyRoot(() => import("./quick/QuickCapture").then((m) => m.QuickCapture)),
  popup: lazyRoot(() => import("./popup/PopupWindow").then((m) => m.PopupWindow)),
  toasts: lazyRoot(() => import("./toasts/ToastsWindow").then((m) => m.ToastsWindow)),
  island: lazyRoot(() => import("./island/IslandWindow").then((m) => m.IslandWindow)),
};

/** The root of the window `w`; choosing the panel starts reading its saved state while its code loads. */
export function rootFor(w: string): ComponentType {
  if (Object.prototype.hasOwnProperty.call(roots, w)) return roots[w];
  prefetchStoreText("state");
  return MainPanel;
}
