// The note editor as views use it: its module (and with it the rich-text libraries) is fetched the
// first time a note is opened, so no other view or window loads them.
import { lazy, Suspense } from "react";
import type { NoteEditorProps } from "./noteEditorProps";

const NoteEditor = lazy(() => import("./NoteEditor"));

export function LazyNoteEditor(props: NoteEditorProps) {
  return (
    <Suspense fallback={null}>
      <NoteEditor {...props} />
    </Suspense>
  );
}
