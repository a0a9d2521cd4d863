// The note editor's header: back to the notes, the save state with when and where the note last
// changed, and the pin, "more" and close buttons.
import { relativeTime } from "../data/dates";
import { deviceLabel } from "../data/notes";
import type { Note } from "../data/records";
import { Icon } from "../views/icons/Icon";

export interface NoteHeaderProps {
  note: Pick<Note, "pinned" | "updatedAt" | "device">;
  saving: boolean;
  onBack: () => void;
  onPin: () => void;
  onMore: (anchor: HTMLElement) => void;
  onClose: () => void;
}

export function NoteHeader({ note, saving, onBack, onPin, onMore, onClose }: NoteHeaderProps) {
  const pinLabel = note.pinned ? "Desfijar" : "Fijar";
  return (
    <header className="d-head has-back">
      <button type="button" className="icon-btn" aria-label="Volver a Notas" data-tip="Volver a Notas" onClick={onBack}>
        <Icon name="arrowLeft" />
      </button>
      <div className="d-ttl">
        <span className="eyebrow">Notas</span>
        <div className="note-status">
          {saving ? (
            <span className="save-state saving">
              <Icon name="refresh" size={14} />
              Guardando…
            </span>
          ) : (
            <span className="save-state">
              <Icon name="cloudCheck" size={14} />
              Guardado
            </span>
          )}
          <span>
            {"· "}
            {relativeTime(note.updatedAt)}
            {" en "}
            {deviceLabel(note.device)}
          </span>
        </div>
      </div>
      <div className="d-actions">
        <button
          type="button"
          className="icon-btn"
          aria-pressed={note.pinned}
          aria-label={pinLabel}
          data-tip={pinLabel}
          onClick={onPin}
        >
          <Icon name="pin" />
        </button>
        <button
          type="button"
          className="icon-btn"
          aria-label="Más opciones"
          data-tip="Más opciones"
          onClick={(e) => onMore(e.currentTarget)}
        >
          <Icon name="more" />
        </button>
        <button type="button" className="icon-btn" aria-label="Cerrar" data-tip="Cerrar" onClick={onClose}>
          <Icon name="x" />
        </button>
      </div>
    </header>
  );
}
