// The overlay root: the modal over its scrim, the popover, the in-panel palette, the toasts and,
// in a plain browser, quick capture over the panel; all drawn from the store.
import { useStore } from "../../store";
import { ConfirmModal } from "./ConfirmModal";
import { InPageQuickCapture } from "./InPageQuickCapture";
import { ListModal } from "./ListModal";
import { PanelToasts } from "./PanelToasts";
import { Popover } from "./Popover";
import { SearchPalette } from "./SearchPalette";

function Modal() {
  const modal = useStore((s) => s.modal);
  if (!modal) return null;
  return (
    <>
      <div className="scrim" onClick={() => useStore.getState().closeModal()} />
      {modal.type === "list" ? <ListModal m={modal} /> : <ConfirmModal modal={modal} />}
    </>
  );
}

export function Overlays() {
  return (
    <>
      <Modal />
      <Popover />
      <SearchPalette />
      <PanelToasts />
      <InPageQuickCapture />
    </>
  );
}
