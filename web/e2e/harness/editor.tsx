// A page that mounts the panel's note view (the real note editor on the application store) inside a
// panel frame, without the rest of the panel, for the end-to-end tests and the typing benchmark. The
// store holds one list, one note and `items` items; the editor reads the note from it and writes
// through its note update, as in the panel.
//
// Query: items=N (items in the document, default 0), mode=light|dark, closed=1 (start on the closed
// view, before the editor's code has loaded).
// `window.harness` lets a test read the note, see every write, adopt a synced body and time writes.
import "../../src/styles/index.css";
import { StrictMode, type CSSProperties } from "react";
import { createRoot } from "react-dom/client";
import { mergeData } from "../../src/data/dataHelpers";
import type { AppData, Item, Note } from "../../src/data/records";
import type { NotePatch } from "../../src/editor/noteEditorProps";
import { route, useStore } from "../../src/store";
import { NoteEditor } from "../../src/views/notes/NoteEditor";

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

const store = useStore.getState();
store.adoptData(
  {
    folders: {},
    lists: { l1: { id: "l1", name: "Casa", type: "tareas", icon: "home", color: "violeta", folderId: null, order: 0, updatedAt: T0 } },
    items: makeItems(Number(params.get("items") ?? "0")),
    notes: { [NOTE_ID]: initialNote },
  },
  { fresh: true },
);
if (params.get("closed") !== "1") store.go(route.note(NOTE_ID));

const WRITTEN = ["html", "title", "pinned", "files"] as const;
const noteView = `note:${NOTE_ID}`;
let syncing = false;

const harness = {
  /** The stored note. */
  note: (): Note | undefined => useStore.getState().data.notes[NOTE_ID],
  /** Every write of the note that the page made, with the time the store told of it (performance.now()). */
  writes: [] as { patch: NotePatch; at: number }[],
  /** Time from a write to the frame after it, one per write. */
  writeFrames: [] as number[],
  /** When the user last left the note. */
  leftAt: -1,
  /** A change of the body that came from another device, merged in as a sync does. */
  sync(html: string): void {
    const s = useStore.getState();
    const note = s.data.notes[NOTE_ID];
    const remote: AppData = { folders: {}, lists: {}, items: {}, notes: { [NOTE_ID]: { ...note, html, updatedAt: note.updatedAt + 1000 } } };
    syncing = true;
    try {
      s.adoptData(mergeData(s.data, remote), { fresh: true });
    } finally {
      syncing = false;
    }
  },
};
declare global {
  interface Window {
    harness: typeof harness;
  }
}
window.harness = harness;

// The store changes its collection maps in place, so the last note seen is kept here.
let seen = harness.note();
useStore.subscribe((s, prev) => {
  const note = s.data.notes[NOTE_ID];
  if (note !== seen && note && seen && !syncing) {
    const t0 = performance.now();
    const patch: NotePatch = {};
    for (const k of WRITTEN) if (note[k] !== seen[k]) Object.assign(patch, { [k]: note[k] });
    harness.writes.push({ patch, at: t0 });
    requestAnimationFrame(() => setTimeout(() => harness.writeFrames.push(performance.now() - t0)));
  }
  seen = note;
  if (prev.view === noteView && s.view !== noteView) harness.leftAt = performance.now();
});

function App() {
  const open = useStore((s) => s.view === noteView);
  return (
    <div className="panel side-left" style={{ "--panel-w": "480px" } as CSSProperties}>
      <div id="detail">
        <div className="dwrap">
          {open ? (
            <NoteEditor id={NOTE_ID} />
          ) : (
            <div className="d-body">
              <button type="button" className="btn" onClick={() => useStore.getState().go(route.note(NOTE_ID))}>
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
