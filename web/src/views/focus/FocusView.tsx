// The focus view: pomodoro and timers.
import { PlaceholderView } from "../PlaceholderView";

export function FocusView() {
  return <PlaceholderView title="Enfoque" text="El pomodoro y los temporizadores van a aparecer acá." />;
}
