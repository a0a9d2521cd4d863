// The notices inside the panel, unless they are drawn in the toasts window or under the island.
// A button dismisses its toast and then runs its action.
import { useMemo } from "react";
import { toToastView } from "../../data/floatingMessages";
import { useStore } from "../../store";
import { APP_ICON } from "../icons/icons";
import { routesToastsToWindow } from "../panel/toastsBridge";
import { ToastStack } from "../toasts/ToastStack";

export function PanelToasts() {
  const toasts = useStore((s) => s.toasts);
  const elsewhere = useStore((s) => routesToastsToWindow(s));
  const views = useMemo(() => toasts.map(toToastView), [toasts]);
  if (elsewhere || views.length === 0) return null;
  const st = () => useStore.getState();
  return (
    <ToastStack toasts={views} lead={<img src={APP_ICON} alt="" />}
      onAction={(id, k) => st().runToastAction(id, k)} onDismiss={(id) => st().dismissToast(id)} />
  );
}
