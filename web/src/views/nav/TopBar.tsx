// The tab bar of the top placement, with the list tabs below it.
import { route, useMood, useStore } from "../../store";
import type { Route } from "../../store";
import { openPalette, openPopover } from "../../ui/shell";
import { formatCombo } from "../../ui/text";
import { clockBoxStyle } from "../focus/useSecondTick";
import { Icon } from "../icons/Icon";
import { Mascot } from "../mascot/Mascot";
import { ListTabs } from "./ListTabs";
import { TimerBadgeSlot } from "./TimerBadgeSlot";

const TABS: [to: Route, label: string, icon: string][] = [
  [route.today, "Hoy", "sun"],
  [route.notes, "Notas", "fileText"],
  [route.tasks, "Tareas", "listTodo"],
  [route.focus, "Enfoque", "clock"],
  [route.settings, "Ajustes", "settings"],
];

export function TopBar() {
  const view = useStore((s) => s.view);
  const searchKey = useStore((s) => s.settings.shortcuts.search);
  const hasLists = useStore((s) => s.index.activeLists.length > 0);
  const mood = useMood();
  const cur = view ?? "today";

  return (
    <div className="topbar">
      <div className="tb-row">
        <Mascot mood={mood} size={34} />
        <div className="tb-tabs">
          {TABS.map(([to, label, icon]) => (
            <button key={to.kind} type="button" className={cur === to.kind ? "tb-tab on" : "tb-tab"}
              aria-current={cur === to.kind ? "page" : undefined} onClick={() => useStore.getState().go(to)}>
              <Icon name={icon} size={15} />
              {label}
              {to.kind === "focus" && (
                <TimerBadgeSlot>
                  {(b, clock) => (
                    <span className="ftime">
                      <span ref={clock} className="clock-box" style={clockBoxStyle(b.text)}>{b.text}</span>
                    </span>
                  )}
                </TimerBadgeSlot>
              )}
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
