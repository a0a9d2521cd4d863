// The all-tasks view.
import { PlaceholderView } from "../PlaceholderView";

export function AllTasksView() {
  return <PlaceholderView title="Todas las tareas" text="Las tareas de todas tus listas van a aparecer acá." />;
}
