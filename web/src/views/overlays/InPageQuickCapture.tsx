// Quick capture drawn over the panel, where there is no quick-capture window (a plain browser): a
// scrim that closes it without storing anything, and the box near the top. The box's code loads
// the first time it opens, so the program's panel never loads it.
import { Suspense, lazy } from "react";
import { useStore } from "../../store";
import { saveQuickCapture } from "../panel/quickCapture";

const QuickCapture = lazy(() => import("../../windows/quick/QuickCapture").then((m) => ({ default: m.QuickCapture })));

export function InPageQuickCapture() {
  const initial = useStore((s) => s.inPageQuick);
  if (!initial) return null;
  return (
    <>
      <div className="scrim" onClick={() => useStore.getState().closeInPageQuick()} />
      <div className="quick-layer">
        <Suspense fallback={null}>
          <QuickCapture initial={initial} onDone={saveQuickCapture} />
        </Suspense>
      </div>
    </>
  );
}
