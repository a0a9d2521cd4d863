// The overlay root: modal, popover, in-panel palette and toasts, drawn from the store.
export function Overlays() {
  return null;
}
