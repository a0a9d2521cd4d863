// One note: its header, title, linked list, formatting bar, rich-text body and linked files. This
// module is the one that loads the editor's libraries; views reach it through LazyNoteEditor.
//
// The body and the title are saved 400 ms after their last edit (DelayedSaver), and an edit still
// waiting is written when the editor goes away. Until then the title lives in the field alone: a
// keystroke repaints the field, not the navigation that shows the title, and it is not a write of
// the store (whose every change schedules a save of the whole document). A change of the stored
// body made elsewhere (a sync) is shown only while the editor has no focus and no edit of its own
// waits to be saved; a stored title, whenever no title edit waits.
import { EditorContent, useEditor, type Editor } from "@tiptap/react";
import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties, type KeyboardEvent, type MouseEvent } from "react";
import { colorVars } from "../data/constants";
import { Icon } from "../views/icons/Icon";
import { DelayedSaver, type TextSource } from "./delayedSaver";
import { NOTE_EXTENSIONS } from "./extensions";
import { FormatToolbar } from "./FormatToolbar";
import { LinkedFilesSection } from "./LinkAttachments";
import { NoteHeader } from "./NoteHeader";
import type { NoteEditorProps } from "./noteEditorProps";
import { openLink } from "./openLink";
import { registerPendingEdits } from "./pendingEdits";

export type { NoteEditorProps, NotePatch } from "./noteEditorProps";

/** The editor of one note; a new id gets a new editor (and the old one flushes its edit). */
export function NoteEditor(props: NoteEditorProps) {
  return <NoteEditorBody key={props.id} {...props} />;
}

export default NoteEditor;

function NoteEditorBody(props: NoteEditorProps) {
  const { note, list, onUpdate } = props;
  // The saver and the editor's callbacks read the props of the last commit, not of their creation.
  const latest = useRef(props);
  useLayoutEffect(() => {
    latest.current = props;
  });

  const [bodySaving, setBodySaving] = useState(false);
  const [saver] = useState(
    () => new DelayedSaver(() => latest.current.note?.html, (html) => latest.current.onUpdate({ html }), setBodySaving),
  );
  const title = useTitleDraft(note?.title, latest);
  const editor = useEditor({
    extensions: NOTE_EXTENSIONS,
    content: note?.html ?? "",
    immediatelyRender: true,
    shouldRerenderOnTransaction: false,
    onUpdate: ({ editor: e }) => saver.changed(e),
  });

  useEffect(() => () => saver.leave(editor), [editor, saver]);
  useEffect(() => (editor ? registerPendingEdits(() => saver.flush(editor)) : undefined), [editor, saver]);
  useStoredBody(editor, note?.html, saver);

  if (!note || note.deleted) return null;

  const titleKey = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key !== "Enter" || e.nativeEvent.isComposing) return;
    e.preventDefault();
    editor?.commands.focus("start");
  };

  return (
    <>
      <NoteHeader
        note={note}
        saving={bodySaving}
        onBack={props.onBack}
        onPin={() => onUpdate({ pinned: !note.pinned })}
        onMore={props.onMore}
        onClose={props.onClose}
      />
      <div className="d-body">
        <input
          type="text"
          id="note-title"
          className="note-title"
          placeholder="Sin título"
          aria-label="Título de la nota"
          value={title.text}
          onChange={(e) => title.edit(e.target.value)}
          onKeyDown={titleKey}
        />
        <div className="note-meta">
          <button type="button" className="chip" onClick={(e) => props.onPickList(e.currentTarget)}>
            {list ? (
              <>
                <i className="ldot" style={colorVars(list.color) as CSSProperties} />
                {list.name}
              </>
            ) : (
              <>
                <Icon name="tag" size={12} />
                Vincular a una lista
              </>
            )}
          </button>
        </div>
        {editor && <FormatToolbar editor={editor} />}
        <div className="editor" onClick={followLink}>
          <EditorContent editor={editor} />
        </div>
        <LinkedFilesSection className="sec note-files" files={note.files} onChange={(files) => onUpdate({ files })} />
      </div>
    </>
  );
}

// "Guardando…" tells of the body's edits alone; a title edit waits without showing it.
const noSavingState = () => {};

interface TitleDraft {
  text: string;
  edit(text: string): void;
}

/**
 * The title as typed, written through the note's update 400 ms after the last keystroke, at once
 * when the editor goes away or the program quits. A stored title that changed elsewhere replaces
 * it while no edit of its own waits.
 */
function useTitleDraft(stored: string | undefined, latest: { current: NoteEditorProps }): TitleDraft {
  const [text, setText] = useState(stored ?? "");
  const typed = useRef(text);
  const [state] = useState(() => {
    const source: TextSource = { getHTML: () => typed.current, isDestroyed: false };
    const saver = new DelayedSaver(() => latest.current.note?.title, (title) => latest.current.onUpdate({ title }), noSavingState);
    return { source, saver };
  });
  const { source, saver } = state;

  useEffect(() => () => saver.leave(source), [saver, source]);
  useEffect(() => registerPendingEdits(() => saver.flush(source)), [saver, source]);
  useEffect(() => {
    if (stored === undefined || saver.pending) return;
    typed.current = stored;
    setText(stored);
  }, [stored, saver]);

  return {
    text,
    edit: (next) => {
      typed.current = next;
      setText(next);
      saver.changed(source);
    },
  };
}

/**
 * Shows a stored body that changed elsewhere. Held back while the editor has the keyboard focus or
 * an edit of its own is waiting: that edit is newer and will be written over it.
 */
function useStoredBody(editor: Editor | null, html: string | undefined, saver: DelayedSaver): void {
  useEffect(() => {
    if (html === undefined || !editor || editor.isDestroyed) return;
    if (editor.isFocused || saver.pending) return;
    if (editor.getHTML() !== html) editor.commands.setContent(html, false);
  }, [editor, html, saver]);
}

/** Ctrl- or Cmd-click on a link opens it in the browser; a plain click only places the caret. */
function followLink(e: MouseEvent<HTMLElement>): void {
  if (!(e.ctrlKey || e.metaKey)) return;
  const link = e.target instanceof Element ? e.target.closest("a") : null;
  if (!link || !e.currentTarget.contains(link)) return;
  e.preventDefault();
  openLink(link.getAttribute("href") ?? "");
}
