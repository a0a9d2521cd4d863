// What the note editor needs from its owner: the stored note and the writes it asks for. Kept apart
// from the component so that importing the type does not load the editor's libraries.
import type { List, Note } from "../data/records";

/** The fields of a note the editor writes. */
export type NotePatch = Partial<Pick<Note, "title" | "html" | "pinned" | "files">>;

export interface NoteEditorProps {
  /** The note's id. The editor is made once per id; a new id starts a new editor. */
  id: string;
  /** The stored note, or undefined when no note has this id. Nothing shows while missing or deleted. */
  note: Note | undefined;
  /** The note's list when it exists and is not deleted, else null. */
  list: Pick<List, "name" | "color"> | null;
  /** Writes fields of the note (the store's `updateNote` for this id). */
  onUpdate: (patch: NotePatch) => void;
  /** The back button: return to the list of notes. */
  onBack: () => void;
  /** The close button: close the detail pane. */
  onClose: () => void;
  /** The "more" button, with the button as the menu's anchor. */
  onMore: (anchor: HTMLElement) => void;
  /** The list chip, with the chip as the menu's anchor. */
  onPickList: (anchor: HTMLElement) => void;
}
