// The note editor for one note.
import { useStore } from "../../store";
import { PlaceholderView } from "../PlaceholderView";

export function NoteEditor({ id }: { id: string }) {
  const title = useStore((s) => s.data.notes[id]?.title);
  return <PlaceholderView title={title || "Sin título"} eyebrow="Nota" text="El editor de notas va a aparecer acá." />;
}
