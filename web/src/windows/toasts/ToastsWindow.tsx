// The toasts window's page: the panel's notices while the panel is collapsed to its rail. It shows
// what "toasts-update" brings, sizes its window around the stack (22 px of transparent margin on
// every side) and reports pressed buttons back to the panel, which dismisses and runs them.
import { useRef, useState } from "react";
import { CMD, EV } from "../../data/floatingMessages";
import type { ToastsPayload } from "../../data/floatingMessages";
import { readToastsPayload } from "../../data/floatingPayloads";
import { paddedSize, TOASTS_PAD } from "../../data/floatingSize";
import "../../styles/index.css";
import { APP_ICON } from "../../views/icons/icons";
import { ToastStack } from "../../views/toasts/ToastStack";
import { emitQuietly, invokeQuietly, setRootMode, useHostEvents } from "../floating/useHostEvents";
import { drawnAreas, useFittedWindow } from "../floating/useFittedWindow";

export function ToastsWindow() {
  const [payload, setPayload] = useState<ToastsPayload | null>(null);
  const stack = useRef<HTMLDivElement>(null);

  useHostEvents(
    {
      [EV.toastsUpdate]: (raw) => {
        const p = readToastsPayload(raw);
        if (!p) return;
        setRootMode(p.dark);
        setPayload(p);
      },
    },
    () => emitQuietly(EV.toastsReady),
  );

  useFittedWindow(stack, payload, {
    visible: (p) => p.toasts.length > 0,
    size: (_p, box) => paddedSize(box, TOASTS_PAD),
    show: (p, size, drawn) => invokeQuietly(CMD.showToasts, { ...size, pad: TOASTS_PAD, side: p.side, drawn }),
    hide: () => invokeQuietly(CMD.hideToasts),
    drawn: (stack) => drawnAreas(stack, ".toast", { x: TOASTS_PAD, y: TOASTS_PAD }),
  });

  if (!payload || payload.toasts.length === 0) return null;
  return (
    <div className="tw-root">
      <ToastStack
        stackRef={stack}
        toasts={payload.toasts}
        lead={<img src={APP_ICON} alt="" />}
        onAction={(id, k) => emitQuietly(EV.toastAction, { id, k })}
        onDismiss={(id) => emitQuietly(EV.toastDismiss, id)}
      />
    </div>
  );
}
