// The icon rail of the collapsed panel.
import type { ReactNode } from "react";
import { dayKey } from "../../data/dates";
import { dueTaskCount, route, selectActiveLists, useMood, useStore, viewKey } from "../../store";
import type { Route } from "../../store";
import { Avatar } from "../../ui/Avatar";
import { ListChip } from "../../ui/ListChip";
import { openPalette, openPopover, syncStatusText } from "../../ui/shell";
import { formatCombo } from "../../ui/text";
import { Icon } from "../icons/Icon";
import { Mascot } from "../mascot/Mascot";
import { TimerBadgeSlot } from "./TimerBadgeSlot";

interface RailButtonProps {
  label: string;
  on?: boolean;
  onClick: (el: HTMLButtonElement) => void;
  children: ReactNode;
}

function RailButton({ label, on, onClick, children }: RailButtonProps) {
  return (
    <button type="button" className={on ? "rb on" : "rb"} aria-label={label} data-tip={label}
      onClick={(e) => onClick(e.currentTarget)}>
      {children}
    </button>
  );
}

function ViewButton({ to, icon, label, cur, children }: { to: Route; icon: string; label: string; cur: string | null; children?: ReactNode }) {
  return (
    <RailButton label={label} on={cur === viewKey(to)} onClick={() => useStore.getState().go(to, true)}>
      <Icon name={icon} size={20} />
      {children}
    </RailButton>
  );
}

export function CollapsedRail() {
  const view = useStore((s) => s.view);
  const collapseKey = useStore((s) => s.settings.shortcuts.collapse);
  const account = useStore((s) => s.account);
  const sync = useStore((s) => s.sync);
  const mood = useMood();
  const due = useStore((s) => dueTaskCount(s.index, dayKey()));
  const lists = useStore(selectActiveLists);
  const expand = `Expandir panel (${formatCombo(collapseKey)})`;

  return (
    <div className="rail">
      <button type="button" className="rail-logo" aria-label="Expandir panel" data-tip={expand}
        onClick={() => useStore.getState().setCollapsed(false)}>
        <Mascot mood={mood} size={38} />
      </button>
      <TimerBadgeSlot>
        {(badge, clock) => (
          <button ref={clock} type="button" className={badge.brk ? "rail-time brk" : "rail-time"} data-tip={badge.label}
            onClick={() => useStore.getState().go(route.focus)}>
            {badge.text}
          </button>
        )}
      </TimerBadgeSlot>
      <div className="divider" />
      <RailButton label="Buscar" onClick={openPalette}>
        <Icon name="search" size={20} />
      </RailButton>
      <RailButton label="Crear" onClick={(el) => openPopover("add", el)}>
        <Icon name="plus" size={20} />
      </RailButton>
      <div className="divider" />
      <ViewButton to={route.today} icon="sun" label="Hoy" cur={view} />
      <ViewButton to={route.notes} icon="fileText" label="Notas" cur={view} />
      <ViewButton to={route.tasks} icon="listTodo" label={due > 0 ? `Todas las tareas · ${due} para hoy` : "Todas las tareas"} cur={view}>
        {due > 0 && <i className="dot" />}
      </ViewButton>
      <ViewButton to={route.focus} icon="clock" label="Enfoque y temporizadores" cur={view} />
      <div className="divider" />
      <div className="rail-lists">
        {lists.map((l) => (
          <RailButton key={l.id} label={l.name} on={view === `list:${l.id}`}
            onClick={() => useStore.getState().go(route.list(l.id), true)}>
            <ListChip color={l.color} icon={l.icon} size={16} />
          </RailButton>
        ))}
      </div>
      <div className="spacer" />
      <ViewButton to={route.clouds} icon="cloud" label="Nubes vinculadas" cur={view} />
      <ViewButton to={route.settings} icon="settings" label="Ajustes" cur={view} />
      <button type="button" className="avatar-btn" aria-label="Cuenta"
        data-tip={`${account ? account.name : "Vindle"} · ${syncStatusText(sync, 0)}`}
        onClick={(e) => openPopover("account", e.currentTarget)}>
        <Avatar />
        <i className={`sdot ${sync}`} />
      </button>
    </div>
  );
}
