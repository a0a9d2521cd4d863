// The note editor as views use it: its module (and with it the rich-text libraries) is fetched the
// first time a note is opened, so no other view or window loads them.
import { lazy, Suspense } from "react";
import type { NoteEditorProps } from "./noteEditorProps";

let loading: Promise<typeof import("./NoteEditor")> | null = null;

/**
 * Starts fetching the editor's code ahead of need (the notes list, or before a new note opens, so
 * that its title field exists when focus is moved to it). Safe to call any number of times.
 */
export function preloadNoteEditor(): Promise<typeof import("./NoteEditor")> {
  // A failed fetch is not kept, so the next call tries again.
  loading ??= import("./NoteEditor").catch((e: unknown) => {
    loading = null;
    throw e;
  });
  return loading;
}

const NoteEditor = lazy(preloadNoteEditor);

export function LazyNoteEditor(props: NoteEditorProps) {
  return (
    <Suspense fallback={null}>
      <NoteEditor {...props} />
    </Suspense>
  );
}
