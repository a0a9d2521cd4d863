// One item as a row: the check, the title over its meta line, a routine's pips, and at the right
// the habit "+" button or the money figure. Rows are memoised on the item record (records are
// replaced, never edited), so a change redraws only the rows whose item or list changed.
import { memo } from "react";
import { dayKey } from "../../data/dates";
import type { Item } from "../../data/records";
import { selectItem, selectList, useStore } from "../../store";
import { playChime } from "../../timers/chime";
import { Icon } from "../icons/Icon";
import { ItemAmount, ItemMeta } from "./ItemMeta";
import { checkLabel, goalMetBody, pips, rowFigures } from "./itemFigures";

function soundOn(): boolean {
  return useStore.getState().settings.notif.sound;
}

function Pips({ count, goal }: { count: number; goal: number }) {
  const { n, lit } = pips(count, goal);
  return (
    <span className="pips" aria-hidden="true">
      {Array.from({ length: n }, (_, k) => (
        <i key={k} className={k < lit ? "on" : undefined} />
      ))}
    </span>
  );
}

export interface ItemRowProps {
  it: Item;
  /** Show the item's list as the first chip (views that gather items from several lists). */
  showList?: boolean;
}

export const ItemRow = memo(function ItemRow({ it, showList = false }: ItemRowProps) {
  const list = useStore((s) => selectList(s, it.listId));
  const type = list?.type;
  const routine = type === "rutinas";
  const f = rowFigures(it, type, dayKey());
  const title = it.title || "Sin título";

  const check = () => {
    const s = useStore.getState();
    const was = f.checked;
    s.toggleDone(it.id);
    if (routine && !was) {
      s.flashMood("festeja", 3000);
      if (soundOn()) playChime("fin");
    }
  };

  const bump = () => {
    const s = useStore.getState();
    if (!s.bumpHabit(it.id, f.step)) return;
    s.flashMood("festeja", 3500);
    if (soundOn()) playChime("fin");
    const now = selectItem(useStore.getState(), it.id);
    s.toast({ title: "¡Meta cumplida!", body: goalMetBody(it.title, now?.log ?? []) });
  };

  const chkCls = ["chk", (routine || type === "alimentacion") && "round", f.checked && "on"].filter(Boolean).join(" ");
  return (
    <div className={f.checked ? "row is-done" : "row"} data-item={it.id}>
      <button type="button" className={chkCls} aria-pressed={f.checked} aria-label={checkLabel(f.checked, it.title)} onClick={check}>
        <Icon name="check" size={13} />
      </button>
      <button type="button" className="row-main" onClick={() => useStore.getState().openItem(it.listId, it.id, { closePopover: true })}>
        <span className="row-title">{title}</span>
        <span className="row-meta">
          {f.counted && (
            <span className="habit-n">
              {f.count}/{f.goal}
              {it.unit ? " " + it.unit : ""}
            </span>
          )}
          <ItemMeta it={it} list={list} showList={showList} />
        </span>
      </button>
      {f.counted && <Pips count={f.count} goal={f.goal} />}
      {f.counted && !f.checked ? (
        <button type="button" className="plus-btn" aria-label={`Sumar ${f.step} a ${it.title}`} title={`Sumar ${f.step}`} onClick={bump}>
          <Icon name="plus" size={16} />
        </button>
      ) : (
        <ItemAmount it={it} list={list} />
      )}
    </div>
  );
});
