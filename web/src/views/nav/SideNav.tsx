// The expanded side navigation: head, search and create, the Today card, the views, the lists by
// folder, pinned notes, and the foot with clouds, settings and the account.
import type { ReactNode } from "react";
import type { List } from "../../data/records";
import {
  route, selectActiveFolders, selectActiveLists, selectActiveNoteCount, selectOpenCount, selectPinnedNoteIds, useMood, useStore, viewKey,
} from "../../store";
import type { Route } from "../../store";
import { Avatar } from "../../ui/Avatar";
import { Keycaps } from "../../ui/Keycaps";
import { ListChip } from "../../ui/ListChip";
import { openListModal, openPalette, openPopover, syncStatusText } from "../../ui/shell";
import { formatCombo } from "../../ui/text";
import { Icon } from "../icons/Icon";
import { Mascot } from "../mascot/Mascot";
import { useTodayStats } from "./hooks";
import { TimerBadgeSlot } from "./TimerBadgeSlot";
import { TodayCard } from "./TodayCard";

function go(to: Route) {
  useStore.getState().go(to, true);
}

function ViewRow({ to, icon, label, cur, extra }: { to: Route; icon: string; label: string; cur: string | null; extra?: ReactNode }) {
  const on = cur === viewKey(to);
  return (
    <button
      type="button"
      className={on ? "nav-it on" : "nav-it"}
      aria-current={on ? "page" : undefined}
      onClick={() => go(to)}
    >
      <Icon name={icon} />
      <span className="lbl">{label}</span>
      {extra}
    </button>
  );
}

// Each row reads its own count, so an edit re-renders only the row whose count moved.
function ListRow({ list, cur }: { list: List; cur: string | null }) {
  const to = route.list(list.id);
  const open = useStore((s) => selectOpenCount(s, list.id));
  return (
    <button type="button" className={cur === viewKey(to) ? "nav-it on" : "nav-it"} onClick={() => go(to)}>
      <ListChip color={list.color} icon={list.icon} />
      <span className="lbl">{list.name}</span>
      {open > 0 && <span className="count">{open}</span>}
    </button>
  );
}

function PinnedRow({ id, cur }: { id: string; cur: string | null }) {
  const title = useStore((s) => s.data.notes[id]?.title);
  return <ViewRow to={route.note(id)} icon="pin" label={title || "Sin título"} cur={cur} />;
}

export function SideNav() {
  const view = useStore((s) => s.view);
  const shortcuts = useStore((s) => s.settings.shortcuts);
  const account = useStore((s) => s.account);
  const localOnly = useStore((s) => s.localOnly);
  const sync = useStore((s) => s.sync);
  const syncAt = useStore((s) => s.syncAt);
  const lists = useStore(selectActiveLists);
  const folders = useStore(selectActiveFolders);
  const noteCount = useStore(selectActiveNoteCount);
  const pinned = useStore(selectPinnedNoteIds);
  const mood = useMood();
  const stats = useTodayStats();

  const liveFolder = new Set(folders.map((f) => f.id));
  const loose = lists.filter((l) => !l.folderId || !liveFolder.has(l.folderId));
  const name = account?.name || (localOnly ? "Sin cuenta" : "Vindle");

  return (
    <>
      <div className="nav-head">
        <Mascot mood={mood} size={34} />
        <span className="wordmark">Vindle</span>
        <button
          type="button"
          className="icon-btn"
          aria-label="Comprimir panel"
          data-tip={`Comprimir (${formatCombo(shortcuts.collapse)})`}
          onClick={() => useStore.getState().setCollapsed(true)}
        >
          <Icon name="panelClose" />
        </button>
      </div>
      <div className="nav-tools">
        <button type="button" className="searchbox" onClick={openPalette}>
          <Icon name="search" size={16} />
          <span>Buscar</span>
          <Keycaps combo={shortcuts.search} />
        </button>
        <button type="button" className="icon-btn accent" aria-label="Crear" data-tip="Crear"
          onClick={(e) => openPopover("add", e.currentTarget)}>
          <Icon name="plus" />
        </button>
      </div>
      <div className="nav-scroll">
        <TodayCard stats={stats} on={view === "today"} onClick={() => go(route.today)} />
        <div className="sec-label">Espacio</div>
        <ViewRow to={route.today} icon="sun" label="Hoy" cur={view} />
        <ViewRow to={route.notes} icon="fileText" label="Notas" cur={view}
          extra={<span className="count">{noteCount}</span>} />
        <ViewRow to={route.tasks} icon="listTodo" label="Todas las tareas" cur={view}
          extra={stats.due > 0 && <span className="badge" data-tip="Para hoy o vencidas">{stats.due}</span>} />
        <ViewRow to={route.focus} icon="clock" label="Enfoque" cur={view}
          extra={<TimerBadgeSlot>{(b) => <span className="ftime" data-tip={b.label}>{b.text}</span>}</TimerBadgeSlot>} />
        <div className="divider" />
        <div className="sec-label">
          Listas
          <button type="button" className="icon-btn" aria-label="Nueva lista" data-tip="Nueva lista"
            onClick={() => openListModal()}>
            <Icon name="plus" size={15} />
          </button>
        </div>
        {lists.length === 0 ? (
          <div className="empty">
            <b>Todavía no hay listas</b>
            <span>Creá la primera con el botón +</span>
          </div>
        ) : (
          <>
            {loose.map((l) => (
              <ListRow key={l.id} list={l} cur={view} />
            ))}
            {folders.map((f) => {
              const inside = lists.filter((l) => l.folderId === f.id);
              if (inside.length === 0) return null;
              return (
                <div key={f.id}>
                  <button type="button" className="nav-it folder-h" aria-expanded={f.open}
                    onClick={() => useStore.getState().toggleFolder(f.id)}>
                    <span className="lchip fold"><Icon name="folder" size={14} /></span>
                    <span className="lbl">{f.name}</span>
                    <Icon name={f.open ? "chevronDown" : "chevronRight"} size={16} />
                  </button>
                  {f.open && (
                    <div className="tree">
                      {inside.map((l) => (
                        <ListRow key={l.id} list={l} cur={view} />
                      ))}
                    </div>
                  )}
                </div>
              );
            })}
          </>
        )}
        {pinned.length > 0 && (
          <>
            <div className="divider" />
            <div className="sec-label">Fijadas</div>
            {pinned.map((id) => (
              <PinnedRow key={id} id={id} cur={view} />
            ))}
          </>
        )}
      </div>
      <div className="nav-foot">
        <ViewRow to={route.clouds} icon="cloud" label="Nubes vinculadas" cur={view}
          extra={<span className="count">{localOnly ? 0 : 1}</span>} />
        <ViewRow to={route.settings} icon="settings" label="Ajustes" cur={view} />
        <button type="button" className="profile" aria-label="Cuenta y sincronización"
          onClick={(e) => openPopover("account", e.currentTarget)}>
          <Avatar />
          <span className="p-txt">
            <b>{name}</b>
            <small>
              <i className={`sdot ${sync}`} />
              {syncStatusText(sync, syncAt)}
            </small>
          </span>
          <Icon name="chevronRight" />
        </button>
      </div>
    </>
  );
}
