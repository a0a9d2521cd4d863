// The island in a plain browser, drawn in the panel's own page: the pill with the running clock,
// else the day's open tasks. Pointing at it opens a hidden top panel quietly (when allowed),
// leaving it starts the hide timer, clicking opens the panel.
import { osKind } from "../../bridge";
import { useMood, useStore } from "../../store";
import { useTimerBadge } from "../nav/hooks";
import { islandHideTimer, islandSummary } from "../panel/islandBridge";
import { IslandPill } from "./IslandPill";

export function WebIsland() {
  const mood = useMood();
  const badge = useTimerBadge();
  // Re-reads the day's figures when they change; the clock re-renders through the badge.
  useStore((s) => s.index.days);
  const summary = islandSummary(mood);
  const st = () => useStore.getState();
  return (
    <div className="web-island">
      <IslandPill
        os={osKind}
        mood={mood}
        right={badge ? badge.text : summary.right}
        ticking={summary.ticking}
        brk={summary.brk}
        onPointerEnter={() => {
          islandHideTimer.cancel();
          st().islandPointerEnter();
        }}
        onPointerLeave={() => islandHideTimer.schedule()}
        onClick={() => st().islandOpen(true)}
      />
    </div>
  );
}
