// The settings view.
import { PlaceholderView } from "../PlaceholderView";

export function SettingsView() {
  return <PlaceholderView title="Ajustes" text="Los ajustes van a aparecer acá." />;
}
