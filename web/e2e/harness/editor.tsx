// A page that mounts the real note editor inside a panel frame, without the rest of the panel, for
// the end-to-end tests and the typing benchmark. It keeps a data document of its own (one list, one
// note and `items` items) and writes the editor's updates into it the way the store's note update
// does: a new record with a new stamp, in a new document.
//
// Query: items=N (items in the document, default 0), mode=light|dark, closed=1 (start on the closed
// view, before the editor's code has loaded).
// `window.harness` lets a test read the note, see every write, adopt a synced body and time writes.
import "../../src/styles/index.css";
import { StrictMode, useState, useSyncExternalStore, type CSSProperties } from "react";
import { createRoot } from "react-dom/client";
import { osKind } from "../../src/bridge";
import type { AppData, Item, Note } from "../../src/data/records";
import { LazyNoteEditor } from "../../src/editor/LazyNoteEditor";
import type { NotePatch } from "../../src/editor/noteEditorProps";

const params = new URLSearchParams(location.search);
document.documentElement.setAttribute("data-mode", params.get("mode") === "dark" ? "dark" : "light");

const NOTE_ID = "n1";
const T0 = Date.now() - 3 * 60_000;

const NOTE_HTML =
  "<h2>Viaje a Córdoba</h2>" +
  '<p>Reservar con tiempo: <a href="https://ejemplo.org/reservas">ver reservas</a>. Lo <mark>importante</mark> es salir <strong>temprano</strong>.</p>' +
  '<ul data-type="taskList">' +
  '<li data-checked="true" data-type="taskItem"><label><input type="checkbox" checked="checked"><span></span></label><div><p>Sacar pasajes</p></div></li>' +
  '<li data-checked="false" data-type="taskItem"><label><input type="checkbox"><span></span></label><div><p>Armar la valija</p></div></li>' +
  "</ul>" +
  "<blockquote><p>Llevar abrigo: refresca de noche.</p></blockquote>" +
  "<p>Última parada</p>";

function makeItems(n: number): Record<string, Item> {
  const items: Record<string, Item> = {};
  for (let i = 0; i < n; i++) {
    const id = "i" + i.toString(36);
    items[id] = {
      id, listId: "l1", title: "Elemento " + i, done: i % 3 === 0, status: "todo", due: null, time: "", prio: 0,
      desc: "Descripción del elemento " + i, subs: [], files: [], amount: null, client: "", kind: "out", cat: "",
      meal: "", repeat: "", log: [], link: "", people: 0, remind: "none", device: "win", createdAt: T0, updatedAt: T0,
    };
  }
  return items;
}

const initialNote: Note = {
  id: NOTE_ID, title: "Vacaciones", html: NOTE_HTML, pinned: true, listId: "l1",
  files: [
    { provider: "gdrive", name: "Itinerario", kind: "sheet", url: "https://docs.google.com/spreadsheets/d/1" },
    { provider: "dropbox", name: "Fotos del año pasado.zip", kind: "file", url: "https://www.dropbox.com/s/x/Fotos.zip" },
  ],
  device: "mac", createdAt: T0, updatedAt: T0,
};

let doc: AppData = {
  folders: {},
  lists: { l1: { id: "l1", name: "Casa", type: "tareas", icon: "home", color: "violeta", folderId: null, order: 0, updatedAt: T0 } },
  items: makeItems(Number(params.get("items") ?? "0")),
  notes: { [NOTE_ID]: initialNote },
};
const listeners = new Set<() => void>();

function setNote(patch: Partial<Note>): void {
  const note = doc.notes[NOTE_ID];
  if (!note) return;
  doc = { ...doc, notes: { ...doc.notes, [NOTE_ID]: { ...note, ...patch } } };
  listeners.forEach((l) => l());
}

const harness = {
  /** The stored note. */
  note: (): Note | undefined => doc.notes[NOTE_ID],
  /** Every write the editor asked for, with the time it came (performance.now()). */
  writes: [] as { patch: NotePatch; at: number }[],
  /** Time from a write to the frame after it, one per write. */
  writeFrames: [] as number[],
  /** When the user last left the note. */
  leftAt: -1,
  /** A change of the body that came from another device. */
  sync(html: string): void {
    setNote({ html, updatedAt: Date.now() });
  },
};
declare global {
  interface Window {
    harness: typeof harness;
  }
}
window.harness = harness;

function onUpdate(patch: NotePatch): void {
  const t0 = performance.now();
  harness.writes.push({ patch, at: t0 });
  setNote({ ...patch, device: osKind, updatedAt: Date.now() });
  requestAnimationFrame(() => setTimeout(() => harness.writeFrames.push(performance.now() - t0)));
}

const subscribe = (l: () => void) => {
  listeners.add(l);
  return () => listeners.delete(l);
};

function App() {
  const [open, setOpen] = useState(params.get("closed") !== "1");
  const note = useSyncExternalStore(subscribe, () => doc.notes[NOTE_ID]);
  const list = note?.listId ? doc.lists[note.listId] ?? null : null;
  const leave = () => {
    harness.leftAt = performance.now();
    setOpen(false);
  };
  return (
    <div className="panel side-left" style={{ "--panel-w": "480px" } as CSSProperties}>
      <div id="detail">
        <div className="dwrap">
          {open ? (
            <LazyNoteEditor
              id={NOTE_ID}
              note={note}
              list={list}
              onUpdate={onUpdate}
              onBack={leave}
              onClose={leave}
              onMore={() => {}}
              onPickList={() => {}}
            />
          ) : (
            <div className="d-body">
              <button type="button" className="btn" onClick={() => setOpen(true)}>
                Abrir la nota
              </button>
            </div>
          )}
        </div>
      </div>
    </div>
  );
}

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
