// The tab bar of the top placement, with the list tabs below it.
import { activeLists, useMood, useStore } from "../../store";
import { openPalette, openPopover } from "../../ui/shell";
import { formatCombo } from "../../ui/text";
import { Icon } from "../icons/Icon";
import { Mascot } from "../mascot/Mascot";
import { useTimerBadge } from "./hooks";
import { ListTabs } from "./ListTabs";

const TABS: [view: string, label: string, icon: string][] = [
  ["today", "Hoy", "sun"],
  ["notes", "Notas", "fileText"],
  ["tasks", "Tareas", "listTodo"],
  ["focus", "Enfoque", "clock"],
  ["settings", "Ajustes", "settings"],
];

export function TopBar() {
  const view = useStore((s) => s.view);
  const searchKey = useStore((s) => s.settings.shortcuts.search);
  const hasLists = useStore((s) => activeLists(s.data).length > 0);
  const mood = useMood();
  const badge = useTimerBadge();
  const cur = view ?? "today";

  return (
    <div className="topbar">
      <div className="tb-row">
        <Mascot mood={mood} size={34} />
        <div className="tb-tabs">
          {TABS.map(([v, label, icon]) => (
            <button key={v} type="button" className={cur === v ? "tb-tab on" : "tb-tab"}
              aria-current={cur === v ? "page" : undefined} onClick={() => useStore.getState().go(v)}>
              <Icon name={icon} size={15} />
              {label}
              {v === "focus" && badge && <span className="ftime">{badge.text}</span>}
            </button>
          ))}
        </div>
        <button type="button" className="icon-btn" aria-label="Buscar" data-tip={`Buscar (${formatCombo(searchKey)})`}
          onClick={openPalette}>
          <Icon name="search" />
        </button>
        <button type="button" className="icon-btn accent" aria-label="Crear" data-tip="Crear"
          onClick={(e) => openPopover("add", e.currentTarget)}>
          <Icon name="plus" />
        </button>
      </div>
      {hasLists && <ListTabs cur={cur} />}
    </div>
  );
}
