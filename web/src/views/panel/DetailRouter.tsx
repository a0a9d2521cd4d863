// The detail pane for the store's `view`.
import { useStore } from "../../store";
import { EmptyState } from "../../ui/EmptyState";
import { FocusView } from "../focus/FocusView";
import { ListView } from "../lists/ListView";
import { NoteEditor } from "../notes/NoteEditor";
import { NotesView } from "../notes/NotesView";
import { SettingsView } from "../settings/SettingsView";
import { AllTasksView } from "../tasks/AllTasksView";
import { TodayView } from "../today/TodayView";

export function DetailRouter({ top }: { top: boolean }) {
  const view = useStore((s) => s.view);
  if (view === null) {
    if (top) return <TodayView />;
    return (
      <div className="d-body center">
        <EmptyState title="Vindle" text="Elegí algo del panel para verlo acá." />
      </div>
    );
  }
  switch (view) {
    case "today":
      return <TodayView />;
    case "notes":
      return <NotesView />;
    case "tasks":
      return <AllTasksView />;
    case "focus":
      return <FocusView />;
    case "settings":
    case "clouds":
      return <SettingsView />;
  }
  if (view.startsWith("note:")) {
    const id = view.slice(5);
    return <NoteEditor key={id} id={id} />;
  }
  if (view.startsWith("list:")) {
    const id = view.slice(5);
    return <ListView key={id} id={id} />;
  }
  return null;
}
