// Menu rows, and the rows of the account menu and the add menu, which the panel's popover and the
// popup window both draw. Each entry answers its key; the caller keeps the actions behind the keys
// (menuActions.ts) and the menu's container.
import type { ReactNode } from "react";
import type { AccountMenuKey, AddMenuKey, MenuAccount } from "../../data/floatingMessages";
import { Keycaps } from "../../ui/Keycaps";
import { Icon } from "../icons/Icon";

export interface MenuEntryProps {
  icon: string;
  label: string;
  danger?: boolean;
  trailing?: ReactNode;
  onClick: () => void;
}

export function MenuEntry({ icon, label, danger, trailing, onClick }: MenuEntryProps) {
  return (
    <button type="button" className={danger ? "pop-it danger" : "pop-it"} role="menuitem" onClick={onClick}>
      <Icon name={icon} size={16} />
      <span>{label}</span>
      {trailing}
    </button>
  );
}

export const MenuSeparator = () => <div className="pop-sep" />;

export function AccountMenuRows({ account: a, onChoose }: { account: MenuAccount; onChoose: (key: AccountMenuKey) => void }) {
  const paused = a.sync === "paused";
  return (
    <>
      <div className="pop-acc">
        <span className="avatar lg">{a.picture ? <img src={a.picture} alt="" referrerPolicy="no-referrer" /> : a.initials}</span>
        <b>{a.name}</b>
        {a.email && <small>{a.email}</small>}
        <small className="pop-sync">
          <span className={`sdot ${a.sync}`} /> {a.syncLabel}
        </small>
      </div>
      <MenuSeparator />
      <MenuEntry icon="user" label="Cuenta y equipos" onClick={() => onChoose("account")} />
      {!a.localOnly && (
        <>
          <MenuEntry icon="refresh" label="Sincronizar ahora" onClick={() => onChoose("sync")} />
          <MenuEntry icon={paused ? "play" : "pause"} label={paused ? "Reanudar sincronización" : "Pausar sincronización"}
            onClick={() => onChoose("pause")} />
        </>
      )}
      <MenuSeparator />
      <MenuEntry icon="logOut" label={a.localOnly ? "Volver a la bienvenida" : "Cerrar sesión"} danger onClick={() => onChoose("logout")} />
    </>
  );
}

export function AddMenuRows({ quick, onChoose }: { quick: string; onChoose: (key: AddMenuKey) => void }) {
  return (
    <>
      <MenuEntry icon="fileText" label="Nueva nota" onClick={() => onChoose("note")} />
      <MenuEntry icon="listTodo" label="Nueva tarea" onClick={() => onChoose("task")} />
      <MenuEntry icon="folder" label="Nueva lista" onClick={() => onChoose("list")} />
      <MenuSeparator />
      <MenuEntry icon="zap" label="Captura rápida" onClick={() => onChoose("quick")}
        trailing={quick ? <span className="pop-keys"><Keycaps combo={quick} /></span> : undefined} />
    </>
  );
}
