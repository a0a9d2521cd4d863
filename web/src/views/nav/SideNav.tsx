// The expanded side navigation: head, search and create, the Today card, the views, the lists by
// folder, pinned notes, and the foot with clouds, settings and the account.
import type { ReactNode } from "react";
import { useShallow } from "zustand/react/shallow";
import type { List } from "../../data/records";
import { activeFolders, activeLists, activeNotes, useMood, useStore } from "../../store";
import { Avatar } from "../../ui/Avatar";
import { Keycaps } from "../../ui/Keycaps";
import { ListChip } from "../../ui/ListChip";
import { openListModal, openPalette, openPopover, syncStatusText } from "../../ui/shell";
import { formatCombo } from "../../ui/text";
import { Icon } from "../icons/Icon";
import { Mascot } from "../mascot/Mascot";
import { useTimerBadge, useTodayStats } from "./hooks";
import { TodayCard } from "./TodayCard";

function go(view: string) {
  useStore.getState().go(view, true);
}

function ViewRow({ view, icon, label, cur, extra }: { view: string; icon: string; label: string; cur: string | null; extra?: ReactNode }) {
  const on = cur === view;
  return (
    <button
      type="button"
      className={on ? "nav-it on" : "nav-it"}
      aria-current={on ? "page" : undefined}
      onClick={() => go(view)}
    >
      <Icon name={icon} />
      <span className="lbl">{label}</span>
      {extra}
    </button>
  );
}

function ListRow({ list, cur, open }: { list: List; cur: string | null; open: number }) {
  const view = `list:${list.id}`;
  return (
    <button type="button" className={cur === view ? "nav-it on" : "nav-it"} onClick={() => go(view)}>
      <ListChip color={list.color} icon={list.icon} />
      <span className="lbl">{list.name}</span>
      {open > 0 && <span className="count">{open}</span>}
    </button>
  );
}

/** Open (not done) item counts per list id. */
function useOpenCounts(): Record<string, number> {
  return useStore(
    useShallow((s) => {
      const out: Record<string, number> = {};
      for (const it of Object.values(s.data.items)) {
        if (!it.deleted && !it.done) out[it.listId] = (out[it.listId] ?? 0) + 1;
      }
      return out;
    }),
  );
}

export function SideNav() {
  const view = useStore((s) => s.view);
  const data = useStore((s) => s.data);
  const shortcuts = useStore((s) => s.settings.shortcuts);
  const account = useStore((s) => s.account);
  const localOnly = useStore((s) => s.localOnly);
  const sync = useStore((s) => s.sync);
  const syncAt = useStore((s) => s.syncAt);
  const mood = useMood();
  const badge = useTimerBadge();
  const stats = useTodayStats();
  const counts = useOpenCounts();

  const lists = activeLists(data);
  const folders = activeFolders(data);
  const liveFolder = new Set(folders.map((f) => f.id));
  const loose = lists.filter((l) => !l.folderId || !liveFolder.has(l.folderId));
  const notes = activeNotes(data);
  const pinned = notes.filter((n) => n.pinned);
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
          onClick={() => useStore.getState().set({ collapsed: true })}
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
        <TodayCard stats={stats} on={view === "today"} onClick={() => go("today")} />
        <div className="sec-label">Espacio</div>
        <ViewRow view="today" icon="sun" label="Hoy" cur={view} />
        <ViewRow view="notes" icon="fileText" label="Notas" cur={view}
          extra={<span className="count">{notes.length}</span>} />
        <ViewRow view="tasks" icon="listTodo" label="Todas las tareas" cur={view}
          extra={stats.due > 0 && <span className="badge" data-tip="Para hoy o vencidas">{stats.due}</span>} />
        <ViewRow view="focus" icon="clock" label="Enfoque" cur={view}
          extra={badge && <span className="ftime" data-tip={badge.label}>{badge.text}</span>} />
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
              <ListRow key={l.id} list={l} cur={view} open={counts[l.id] ?? 0} />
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
                        <ListRow key={l.id} list={l} cur={view} open={counts[l.id] ?? 0} />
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
            {pinned.map((n) => (
              <ViewRow key={n.id} view={`note:${n.id}`} icon="pin" label={n.title || "Sin título"} cur={view} />
            ))}
          </>
        )}
      </div>
      <div className="nav-foot">
        <ViewRow view="clouds" icon="cloud" label="Nubes vinculadas" cur={view}
          extra={<span className="count">{localOnly ? 0 : 1}</span>} />
        <ViewRow view="settings" icon="settings" label="Ajustes" cur={view} />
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
