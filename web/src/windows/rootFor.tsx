// Which root component a window renders, by the page's `w` parameter: "quick", "popup", "toasts"
// and "island" for the floating windows, the panel for anything else. Roots not built yet are
// placeholders; the panel's stand-in loads the persisted state and names the active lists.
import { useEffect } from "react";
import type { ComponentType } from "react";
import { markReady, storeGet } from "../bridge";
import { emptyData } from "../data/dataHelpers";
import type { AppData } from "../data/records";
import { activeLists, useStore } from "../store";

function Placeholder({ name }: { name: string }) {
  return <div data-root={name}>Vindle</div>;
}

function PanelPlaceholder() {
  const lists = useStore((s) => s.data.lists);
  const loaded = useStore((s) => s.loaded);
  useEffect(() => {
    let live = true;
    void storeGet<{ data?: Partial<AppData> }>("state").then((state) => {
      if (!live) return;
      useStore.setState({ data: { ...emptyData(), ...(state?.data ?? {}) }, loaded: true });
    });
    markReady();
    return () => {
      live = false;
    };
  }, []);
  return (
    <div data-root="main" data-loaded={loaded}>
      Vindle
      <ul>
        {activeLists({ ...emptyData(), lists }).map((l) => (
          <li key={l.id}>{l.name}</li>
        ))}
      </ul>
    </div>
  );
}

const QuickRoot = () => <Placeholder name="quick" />;
const PopupRoot = () => <Placeholder name="popup" />;
const ToastsRoot = () => <Placeholder name="toasts" />;
const IslandRoot = () => <Placeholder name="island" />;

const roots: Record<string, ComponentType> = {
  quick: QuickRoot,
  popup: PopupRoot,
  toasts: ToastsRoot,
  island: IslandRoot,
};

export function rootFor(w: string): ComponentType {
  return Object.prototype.hasOwnProperty.call(roots, w) ? roots[w] : PanelPlaceholder;
}
