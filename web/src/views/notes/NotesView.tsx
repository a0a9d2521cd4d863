// The notes view: every note that is not deleted, searched without regard to accents or case,
// pinned notes first and then the latest change first. Opening it starts fetching the editor's
// code, so a note opened from here shows at once.
import { memo, useEffect, useMemo } from "react";
import type { CSSProperties } from "react";
import { colorVars } from "../../data/constants";
import { relativeTime } from "../../data/dates";
import { deviceLabel } from "../../data/notes";
import type { Note } from "../../data/records";
import { preloadNoteEditor } from "../../editor/LazyNoteEditor";
import { activeNotes, route, selectActiveNoteCount, selectList, useStore } from "../../store";
import { DetailHeader } from "../../ui/DetailHeader";
import { EmptyState } from "../../ui/EmptyState";
import { newNote } from "../../ui/shell";
import { Icon } from "../icons/Icon";
import { matchingNotes, noteText } from "./noteSearch";

const EXCERPT_CHARS = 160;

function NewNoteButton() {
  return (
    <button type="button" className="btn primary sm" onClick={() => newNote()}>
      <Icon name="plus" size={15} />
      Nueva nota
    </button>
  );
}

export function NotesView() {
  const query = useStore((s) => s.noteQuery);
  const total = useStore(selectActiveNoteCount);
  // Moves with every change of a note: the key for reading the notes again.
  const notesRev = useStore((s) => s.index.rev.notes);
  const shown = useMemo(
    () => matchingNotes(activeNotes(useStore.getState().data), query),
    [notesRev, query],
  );

  useEffect(() => {
    // Ahead of need only: a failed fetch is tried again when a note opens.
    preloadNoteEditor().catch(() => undefined);
  }, []);

  return (
    <>
      <DetailHeader
        title="Notas"
        eyebrow={`${total} ${total === 1 ? "nota" : "notas"}`}
        onClose={() => useStore.getState().closeDetail()}
        actions={<NewNoteButton />}
      />
      <div className="d-body">
        <input
          type="search"
          className="note-search"
          placeholder="Buscar en tus notas"
          aria-label="Buscar en tus notas"
          value={query}
          onChange={(e) => useStore.getState().setNoteQuery(e.target.value)}
        />
        {shown.length > 0 ? (
          <div className="notes">
            {shown.map((n) => (
              <NoteCard key={n.id} note={n} />
            ))}
          </div>
        ) : total > 0 ? (
          <EmptyState title="No encontramos notas" text="Probá con otra palabra." />
        ) : (
          <EmptyState title="Todavía no hay notas" text="Creá la primera: se guarda sola y aparece en todos tus equipos.">
            <NewNoteButton />
          </EmptyState>
        )}
      </div>
    </>
  );
}

// A card renders again only when its note (a new record on every change) or its list changed.
const NoteCard = memo(function NoteCard({ note }: { note: Note }) {
  const listId = note.listId;
  const list = useStore((s) => (listId === null ? undefined : selectList(s, listId)));
  const excerpt = noteText(note).slice(0, EXCERPT_CHARS);
  return (
    <button type="button" className="note-card" onClick={() => useStore.getState().go(route.note(note.id))}>
      <div className="nc-top">
        <b>{note.title || "Sin título"}</b>
        {note.pinned && <Icon name="pin" size={15} />}
      </div>
      <p>{excerpt || "Nota vacía"}</p>
      <div className="nc-meta">
        {relativeTime(note.updatedAt)}
        {" · "}
        <Icon name={note.device === "mac" ? "laptop" : "monitor"} size={12} />
        {deviceLabel(note.device)}
        {list && !list.deleted && (
          <span className="chip" style={colorVars(list.color) as CSSProperties}>
            <i className="ldot" />
            {list.name}
          </span>
        )}
        {note.files.length > 0 && (
          <span className="chip">
            <Icon name="paperclip" size={12} />
            {note.files.length}
          </span>
        )}
      </div>
    </button>
  );
});
