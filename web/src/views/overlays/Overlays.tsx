// The overlay root: modal, popover, in-panel palette and toasts, drawn from the store.
import { PanelToasts } from "./PanelToasts";

export function Overlays() {
  return <PanelToasts />;
}
