// The expanded side navigation: head, search and create, the Today card, the views, the lists by
// folder, pinned notes, and the foot with clouds, settings and the account. Every figure is read
// by the small component that shows it, so an edit re-renders only the rows whose figure moved.
import { memo } from "react";
import type { ReactNode } from "react";
import { dayKey } from "../../data/dates";
import type { Folder, List } from "../../data/records";
import {
  dueTaskCount, route, selectActiveFolders, selectActiveLists, selectActiveNoteCount, selectPinnedNoteIds, useMood, useStore, viewKey,
} from "../../store";
import type { Route } from "../../store";
import { Avatar } from "../../ui/Avatar";
import { Keycaps } from "../../ui/Keycaps";
import { ListChip } from "../../ui/ListChip";
import { openListModal, openPalette, openPopover, syncStatusText } from "../../ui/shell";
import { formatCombo } from "../../ui/text";
import { clockBoxStyle } from "../focus/useSecondTick";
import { Icon } from "../icons/Icon";
import { Mascot } from "../mascot/Mascot";
import { useTodayStats } from "./hooks";
import { TimerBadgeSlot } from "./TimerBadgeSlot";
import { TodayCard } from "./TodayCard";

function go(to: Route) {
  useStore.getState().go(to, true);
}

// Rows take what they show as props and skip rendering when it did not change; the sections above
// them hold the few subscriptions, so a store change costs a handful of comparisons.
const ViewRow = memo(function ViewRow({ to, icon, label, cur, extra }: { to: Route; icon: string; label: string; cur: string | null; extra?: ReactNode }) {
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
});

const ListRow = memo(function ListRow({ list, on, open }: { list: List; on: boolean; open: number }) {
  const to = route.list(list.id);
  return (
    <button type="button" className={on ? "nav-it on" : "nav-it"} onClick={() => go(to)}>
      <ListChip color={list.color} icon={list.icon} />
      <span className="lbl">{list.name}</span>
      {open > 0 && <span className="count">{open}</span>}
    </button>
  );
});

const PinnedRow = memo(function PinnedRow({ id, cur }: { id: string; cur: string | null }) {
  const title = useStore((s) => s.data.notes[id]?.title);
  return <ViewRow to={route.note(id)} icon="pin" label={title || "Sin título"} cur={cur} />;
});

const TodaySummary = memo(function TodaySummary({ on }: { on: boolean }) {
  const stats = useTodayStats();
  return <TodayCard stats={stats} on={on} onClick={() => go(route.today)} />;
});

function NoteCount() {
  return <span className="count">{useStore(selectActiveNoteCount)}</span>;
}

function DueBadge() {
  const due = useStore((s) => dueTaskCount(s.index, dayKey()));
  return due > 0 ? <span className="badge" data-tip="Para hoy o vencidas">{due}</span> : null;
}

const Head = memo(function Head() {
  const mood = useMood();
  const shortcuts = useStore((s) => s.settings.shortcuts);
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
    </>
  );
});

const FolderRow = memo(function FolderRow({ folder }: { folder: Folder }) {
  return (
    <button type="button" className="nav-it folder-h" aria-expanded={folder.open}
      onClick={() => useStore.getState().toggleFolder(folder.id)}>
      <span className="lchip fold"><Icon name="folder" size={14} /></span>
      <span className="lbl">{folder.name}</span>
      <Icon name={folder.open ? "chevronDown" : "chevronRight"} size={16} />
    </button>
  );
});

const Lists = memo(function Lists({ cur }: { cur: string | null }) {
  const lists = useStore(selectActiveLists);
  const folders = useStore(selectActiveFolders);
  const counts = useStore((s) => s.index.openCount);
  const row = (l: List) => (
    <ListRow key={l.id} list={l} on={cur === viewKey(route.list(l.id))} open={Object.prototype.hasOwnProperty.call(counts, l.id) ? counts[l.id] : 0} />
  );
  if (lists.length === 0) {
    return (
      <div className="empty">
        <b>Todavía no hay listas</b>
        <span>Creá la primera con el botón +</span>
      </div>
    );
  }
  const liveFolder = new Set(folders.map((f) => f.id));
  const loose = lists.filter((l) => !l.folderId || !liveFolder.has(l.folderId));
  return (
    <>
      {loose.map(row)}
      {folders.map((f) => {
        const inside = lists.filter((l) => l.folderId === f.id);
        if (inside.length === 0) return null;
        return (
          <div key={f.id}>
            <FolderRow folder={f} />
            {f.open && (
              <div className="tree">
                {inside.map(row)}
              </div>
            )}
          </div>
        );
      })}
    </>
  );
});

const Pinned = memo(function Pinned({ cur }: { cur: string | null }) {
  const pinned = useStore(selectPinnedNoteIds);
  if (pinned.length === 0) return null;
  return (
    <>
      <div className="divider" />
      <div className="sec-label">Fijadas</div>
      {pinned.map((id) => (
        <PinnedRow key={id} id={id} cur={cur} />
      ))}
    </>
  );
});

const Foot = memo(function Foot({ cur }: { cur: string | null }) {
  const account = useStore((s) => s.account);
  const localOnly = useStore((s) => s.localOnly);
  const sync = useStore((s) => s.sync);
  const syncAt = useStore((s) => s.syncAt);
  const name = account?.name || (localOnly ? "Sin cuenta" : "Vindle");
  return (
    <div className="nav-foot">
      <ViewRow to={route.clouds} icon="cloud" label="Nubes vinculadas" cur={cur}
        extra={<span className="count">{localOnly ? 0 : 1}</span>} />
      <ViewRow to={route.settings} icon="settings" label="Ajustes" cur={cur} />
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
  );
});

const NOTE_COUNT = <NoteCount />;
const DUE_BADGE = <DueBadge />;
const FOCUS_CLOCK = (
  <TimerBadgeSlot>
    {(b, clock) => (
      <span className="ftime">
        <span ref={clock} className="clock-box" style={clockBoxStyle(b.text)} data-tip={b.label}>{b.text}</span>
      </span>
    )}
  </TimerBadgeSlot>
);

export function SideNav() {
  const cur = useStore((s) => s.view);
  return (
    <>
      <Head />
      <div className="nav-scroll">
        <TodaySummary on={cur === "today"} />
        <div className="sec-label">Espacio</div>
        <ViewRow to={route.today} icon="sun" label="Hoy" cur={cur} />
        <ViewRow to={route.notes} icon="fileText" label="Notas" cur={cur} extra={NOTE_COUNT} />
        <ViewRow to={route.tasks} icon="listTodo" label="Todas las tareas" cur={cur} extra={DUE_BADGE} />
        <ViewRow to={route.focus} icon="clock" label="Enfoque" cur={cur} extra={FOCUS_CLOCK} />
        <div className="divider" />
        <div className="sec-label">
          Listas
          <button type="button" className="icon-btn" aria-label="Nueva lista" data-tip="Nueva lista"
            onClick={() => openListModal()}>
            <Icon name="plus" size={15} />
          </button>
        </div>
        <Lists cur={cur} />
        <Pinned cur={cur} />
      </div>
      <Foot cur={cur} />
    </>
  );
}
