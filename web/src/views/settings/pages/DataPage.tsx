// Settings page "Datos": the Markdown and JSON exports and the trash.
import { useMemo } from "react";
import { isNativeShell } from "../../../bridge";
import { relativeTime } from "../../../data/dates";
import { JSON_NAME, jsonExport, MARKDOWN_NAME, markdownExport, trashEntries } from "../../../data/exports";
import type { TrashEntry, TrashKind } from "../../../data/exports";
import { useStore } from "../../../store";
import { SettingRow } from "../../../ui/SettingRow";
import { htmlToText } from "../../../ui/text";
import { Icon } from "../../icons/Icon";
import { downloadFile } from "../downloadFile";
import { SetGroup } from "../parts";

const KINDS: Record<TrashKind, { icon: string; word: string }> = {
  note: { icon: "fileText", word: "Nota" },
  item: { icon: "listTodo", word: "Tarea" },
  list: { icon: "folder", word: "Lista" },
};

function exportAs(name: string): void {
  const s = useStore.getState();
  if (name === MARKDOWN_NAME) downloadFile(name, markdownExport(s.data, htmlToText), "text/markdown");
  else downloadFile(name, jsonExport(s.data), "application/json");
  // The program answers with where the file went, or that it could not be saved (downloadFile.ts);
  // a browser keeps its downloads to itself.
  if (!isNativeShell) s.toast("Exportado como " + name);
}

function restore(e: TrashEntry): void {
  const s = useStore.getState();
  s.restore(e.kind, e.id);
  s.toast("«" + e.t + "» restaurado");
}

function TrashRow({ entry }: { entry: TrashEntry }) {
  const kind = KINDS[entry.kind];
  return (
    <div className="set-row trash-row">
      <Icon name={kind.icon} size={18} />
      <div className="txt">
        <b>{entry.t}</b>
        <small>
          {kind.word} · eliminada {relativeTime(entry.at)}
        </small>
      </div>
      <button type="button" className="btn sm ghost" onClick={() => restore(entry)}>
        Restaurar
      </button>
    </div>
  );
}

export function DataPage() {
  // The document object is new after every change (its maps change in place), so it keys the memo.
  const data = useStore((s) => s.data);
  const entries = useMemo(() => trashEntries(data), [data]);
  return (
    <>
      <SetGroup title="Exportar">
        <div className="set-card">
          <SettingRow title="Exportar todo" desc="Una copia de tus notas y listas en tu equipo.">
            <div className="btn-row">
              <button type="button" className="btn sm" onClick={() => exportAs(MARKDOWN_NAME)}>
                Markdown
              </button>
              <button type="button" className="btn sm" onClick={() => exportAs(JSON_NAME)}>
                JSON
              </button>
            </div>
          </SettingRow>
        </div>
      </SetGroup>
      <SetGroup title="Papelera">
        <div className="set-card">
          {entries.length === 0 ? (
            <div className="set-row">
              <small className="muted">La papelera está vacía.</small>
            </div>
          ) : (
            entries.map((e) => <TrashRow key={e.kind + ":" + e.id} entry={e} />)
          )}
        </div>
        <p className="sheet-foot">Lo que está en la papelera se borra solo a los 30 días.</p>
      </SetGroup>
    </>
  );
}
