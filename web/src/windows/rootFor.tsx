// Which root component a window renders, by the page's `w` parameter: "quick", "popup", "toasts"
// and "island" for the floating windows, the panel for anything else. Each root is a chunk of its
// own, so a window loads only its own root's code. Roots not built yet are placeholders.
import { lazy, useEffect } from "react";
import type { ComponentType } from "react";
import { markReady } from "../bridge";

function Placeholder({ name }: { name: string }) {
  useEffect(() => markReady(), []);
  return <div data-root={name}>Vindle</div>;
}

const QuickRoot = () => <Placeholder name="quick" />;
const PopupRoot = () => <Placeholder name="popup" />;
const ToastsRoot = () => <Placeholder name="toasts" />;
const IslandRoot = () => <Placeholder name="island" />;

const MainPanel = lazy(() => import("./MainPanel").then((m) => ({ default: m.MainPanel })));

const roots: Record<string, ComponentType> = {
  quick: QuickRoot,
  popup: PopupRoot,
  toasts: ToastsRoot,
  island: IslandRoot,
};

export function rootFor(w: string): ComponentType {
  return Object.prototype.hasOwnProperty.call(roots, w) ? roots[w] : MainPanel;
}
