// The Today view.
import { PlaceholderView } from "../PlaceholderView";
import { todayHeading } from "../nav/TodayCard";

export function TodayView() {
  return <PlaceholderView title="Hoy" eyebrow={todayHeading().replace(/^Hoy · /, "")} text="Lo de hoy de todas tus listas va a aparecer acá." />;
}
