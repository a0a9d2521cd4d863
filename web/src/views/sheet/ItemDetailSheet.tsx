// The sheet that edits one item over its list: header with back, trash and close; the title with
// its check; the property rows of the list's type; subtasks, description and linked files; and a
// footer. Every control writes the item at once through the store; there is no save button.
import { useEffect, useLayoutEffect, useRef } from "react";
import { relativeTime } from "../../data/dates";
import type { Item, List } from "../../data/records";
import { LinkedFilesSection } from "../../editor/LinkAttachments";
import { selectItem, selectList, useStore } from "../../store";
import { useFocusTrap } from "../../ui/useFocusTrap";
import { Icon } from "../icons/Icon";
import { PropRows } from "./PropRows";
import { Subtasks } from "./Subtasks";

const close = () => useStore.getState().setTaskOpen(null);

const isActive = (list: List | undefined): boolean => list !== undefined && !list.deleted;

/**
 * The sheet of the open item (`taskOpen`) of the shown list: nothing while that item is missing,
 * deleted or in another list, so deleting it anywhere takes the sheet away. A list deleted under
 * it (here, from the palette, or by a sync from another machine) closes the sheet, as the list's
 * own view goes away: restoring the list later shows the list, not a sheet left open over it.
 */
export function ItemSheetSlot({ listId }: { listId: string }) {
  const it = useStore((s) => (s.taskOpen === null ? undefined : selectItem(s, s.taskOpen)));
  const listGone = useStore((s) => !isActive(selectList(s, listId)));
  useEffect(() => {
    if (listGone && useStore.getState().taskOpen !== null) close();
  }, [listGone]);
  if (listGone || !it || it.deleted || it.listId !== listId) return null;
  // Another item gets a sheet of its own: no half-typed subtask carries over.
  return <ItemDetailSheet key={it.id} it={it} />;
}

export function ItemDetailSheet({ it }: { it: Item }) {
  const list = useStore((s) => selectList(s, it.listId));
  const box = useRef<HTMLDivElement>(null);
  // A modal: the list behind it is out of sight, and its actions are reached by closing the sheet.
  const onKeyDown = useFocusTrap(box);
  if (!list) return null;
  const update = (patch: Partial<Item>) => useStore.getState().updateItem(it.id, patch);

  const trash = () => {
    const s = useStore.getState();
    s.deleteItem(it.id);
    close();
    s.toast({
      title: "Movido a la papelera",
      body: it.title,
      actions: [{ label: "Deshacer", run: () => useStore.getState().restore("item", it.id) }],
    });
  };

  return (
    <div ref={box} className="sheet" role="dialog" aria-modal="true" aria-label={"Detalle de " + it.title} tabIndex={-1} onKeyDown={onKeyDown}>
      <SheetHeader list={list} onTrash={trash} />
      <div className="d-body">
        <div className="st-title">
          <button
            type="button"
            className={it.done ? "chk on" : "chk"}
            aria-pressed={it.done}
            aria-label="Marcar como hecha"
            onClick={() => useStore.getState().toggleDone(it.id)}
          >
            <Icon name="check" size={13} />
          </button>
          <textarea rows={2} aria-label="Título" value={it.title} onChange={(e) => update({ title: e.target.value })} />
        </div>
        <PropRows it={it} list={list} update={update} />
        <Subtasks subs={it.subs} onChange={(subs) => update({ subs })} />
        <section className="sec">
          <div className="sec-h">
            <Icon name="fileText" size={14} />
            Descripción
          </div>
          <Description value={it.desc} onChange={(desc) => update({ desc })} />
        </section>
        <LinkedFilesSection files={it.files} onChange={(files) => update({ files })} />
        <p className="sheet-foot">
          Creada {relativeTime(it.createdAt)} · Los cambios se guardan solos y se sincronizan con tu cuenta de Google.
        </p>
      </div>
    </div>
  );
}

function SheetHeader({ list, onTrash }: { list: Pick<List, "name">; onTrash: () => void }) {
  const back = "Volver a " + list.name;
  return (
    <header className="d-head has-back">
      <button type="button" className="icon-btn" aria-label={back} data-tip={back} onClick={close}>
        <Icon name="arrowLeft" />
      </button>
      <div className="d-ttl">
        <span className="eyebrow">{list.name}</span>
      </div>
      <div className="d-actions">
        <button type="button" className="icon-btn" aria-label="Mover a la papelera" data-tip="Mover a la papelera" onClick={onTrash}>
          <Icon name="trash" />
        </button>
        <button type="button" className="icon-btn" aria-label="Cerrar" data-tip="Cerrar" onClick={close}>
          <Icon name="x" />
        </button>
      </div>
    </header>
  );
}

/** The plain-text description; it grows with its text from three rows. */
function Description({ value, onChange }: { value: string; onChange: (v: string) => void }) {
  const ref = useRef<HTMLTextAreaElement>(null);
  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return;
    el.style.height = "auto";
    el.style.height = `${el.scrollHeight + el.offsetHeight - el.clientHeight}px`;
  }, [value]);
  return (
    <textarea
      ref={ref}
      className="mini-editor"
      rows={3}
      value={value}
      placeholder="Notas, detalles, enlaces…"
      aria-label="Descripción"
      onChange={(e) => onChange(e.target.value)}
    />
  );
}
