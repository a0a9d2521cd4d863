// The notes view.
import { PlaceholderView } from "../PlaceholderView";

export function NotesView() {
  return <PlaceholderView title="Notas" text="Tus notas van a aparecer acá." />;
}
