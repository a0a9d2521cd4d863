// The note view of the panel: the stored note and its list, read from the store, handed to the
// note editor, whose writes go back through `updateNote`. The editor's libraries load with the
// editor (LazyNoteEditor), not with this module.
import { useMemo } from "react";
import { LazyNoteEditor } from "../../editor/LazyNoteEditor";
import type { NotePatch } from "../../editor/noteEditorProps";
import { route, selectList, selectNote, useStore } from "../../store";
import { openPopover } from "../../ui/shell";

export function NoteEditor({ id }: { id: string }) {
  const note = useStore((s) => selectNote(s, id));
  const listId = note?.listId ?? null;
  const list = useStore((s) => (listId === null ? undefined : selectList(s, listId)));
  const actions = useMemo(
    () => ({
      onUpdate: (patch: NotePatch) => useStore.getState().updateNote(id, patch),
      onBack: () => useStore.getState().go(route.notes),
      onClose: () => useStore.getState().closeDetail(),
      onMore: (anchor: HTMLElement) => openPopover("noteMore", anchor, id),
      onPickList: (anchor: HTMLElement) => openPopover("noteList", anchor, id),
    }),
    [id],
  );
  return <LazyNoteEditor id={id} note={note} list={list && !list.deleted ? list : null} {...actions} />;
}
