// The detail pane for the open route. The note editor's libraries and the settings load as chunks
// of their own the first time they are needed, so they never load with the panel.
import { Suspense, lazy } from "react";
import { selectRoute, useStore } from "../../store";
import { EmptyState } from "../../ui/EmptyState";
import { FocusView } from "../focus/FocusView";
import { ListView } from "../lists/ListView";
import { NoteEditor } from "../notes/NoteEditor";
import { NotesView } from "../notes/NotesView";
import { ItemSheetSlot } from "../sheet/ItemDetailSheet";
import { AllTasksView } from "../tasks/AllTasksView";
import { TodayView } from "../today/TodayView";

const SettingsView = lazy(() => import("../settings/SettingsView").then((m) => ({ default: m.SettingsView })));

function Routed({ top }: { top: boolean }) {
  const view = useStore((s) => s.view);
  const r = useStore(selectRoute);
  if (view === null) {
    if (top) return <TodayView />;
    return (
      <div className="d-body center">
        <EmptyState title="Vindle" text="Elegí algo del panel para verlo acá." />
      </div>
    );
  }
  switch (r?.kind) {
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
    case "note":
      return <NoteEditor key={r.id} id={r.id} />;
    case "list":
      return (
        <>
          <ListView key={r.id} id={r.id} />
          <ItemSheetSlot listId={r.id} />
        </>
      );
    default:
      return null;
  }
}

export function DetailRouter({ top }: { top: boolean }) {
  return (
    <Suspense fallback={null}>
      <Routed top={top} />
    </Suspense>
  );
}
