// Quick capture drawn over the panel, where there is no quick-capture window (a plain browser): a
// scrim that closes it without storing anything, and the box near the top.
import { useStore } from "../../store";
import { saveQuickCapture } from "../panel/quickCapture";
import { QuickCapture } from "../../windows/quick/QuickCapture";

export function InPageQuickCapture() {
  const initial = useStore((s) => s.inPageQuick);
  if (!initial) return null;
  return (
    <>
      <div className="scrim" onClick={() => useStore.getState().closeInPageQuick()} />
      <div className="quick-layer">
        <QuickCapture initial={initial} onDone={saveQuickCapture} />
      </div>
    </>
  );
}
