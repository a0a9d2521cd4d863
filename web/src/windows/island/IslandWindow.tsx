// The island window's page: the pill at the top centre of the screen in the top placement, with
// the panel's notices under it. It draws only what "island-update" brings, copies the panel's look
// (theme, stillness, glass opacity and tone) onto its own root, sizes its window around the box
// (16 px at each side, 28 below, 8 more on the Windows look) and tells the panel about pointing,
// clicking and pressed toast buttons.
import { useRef, useState } from "react";
import { isNativeShell } from "../../bridge";
import { CMD, EV } from "../../data/floatingMessages";
import type { IslandModel } from "../../data/floatingMessages";
import { readIslandModel } from "../../data/floatingPayloads";
import { ISLAND_SIDE, islandSize } from "../../data/floatingSize";
import "../../styles/index.css";
import { IslandPill } from "../../views/island/IslandPill";
import { Mascot } from "../../views/mascot/Mascot";
import { ToastStack } from "../../views/toasts/ToastStack";
import { emitQuietly, invokeQuietly, setRootMode, useHostEvents } from "../floating/useHostEvents";
import { drawnAreas, useFittedWindow } from "../floating/useFittedWindow";

/** Copies the panel's look from a model onto this page's root element. */
function applyLook(m: IslandModel): void {
  const root = document.documentElement;
  setRootMode(m.dark);
  root.setAttribute("data-still", String(m.still));
  root.style.setProperty("--glass-a", String(m.glass));
  // An empty tone means the theme's own: a tone left from an earlier model would be stale.
  if (m.tone) root.style.setProperty("--g-tone", m.tone);
  else root.style.removeProperty("--g-tone");
}

export function IslandWindow() {
  const [model, setModel] = useState<IslandModel | null>(null);
  const box = useRef<HTMLDivElement>(null);

  useHostEvents(
    {
      [EV.islandUpdate]: (raw) => {
        const m = readIslandModel(raw);
        if (!m) return;
        applyLook(m);
        setModel(m);
      },
    },
    () => emitQuietly(EV.islandReady),
  );

  // Outside the program there is no island window: the panel draws the pill in its own page.
  useFittedWindow(box, isNativeShell ? model : null, {
    visible: (m) => m.show,
    size: (m, rect) => islandSize(rect, m.os),
    show: (m, size, drawn) => invokeQuietly(CMD.showIsland, { ...size, monitor: m.monitor, drawn }),
    hide: () => invokeQuietly(CMD.hideIsland),
    // The pill and each notice below it: the margins and the gaps between lie over the panel.
    drawn: (box) => drawnAreas(box, ".island-pill, .toast", { x: ISLAND_SIDE, y: 0 }),
  });

  if (!model || !model.show) return null;
  return (
    <div className={`iw-root ${model.os}`}>
      <div ref={box} className="iw-box">
        <IslandPill
          os={model.os}
          mood={model.mood}
          right={model.right}
          ticking={model.ticking}
          brk={model.brk}
          onPointerEnter={() => emitQuietly(EV.islandOpen, { focus: false })}
          onPointerLeave={() => emitQuietly(EV.islandLeave)}
          onClick={() => emitQuietly(EV.islandOpen, { focus: true })}
        />
        {model.toasts.length > 0 && (
          <ToastStack
            className="iw-toasts"
            toasts={model.toasts}
            lead={<Mascot mood="aviso" size={30} follow={false} />}
            onAction={(id, k) => emitQuietly(EV.toastAction, { id, k })}
            onDismiss={(id) => emitQuietly(EV.toastDismiss, id)}
          />
        )}
      </div>
    </div>
  );
}
