// The two small menus the popup window draws for a collapsed panel: the account menu and the add
// menu. Each entry answers its key; the panel keeps the actions behind the keys.
import type { ReactNode } from "react";
import type { MenuAccount } from "../../data/floatingMessages";
import { Keycaps } from "../../ui/Keycaps";
import { Icon } from "../../views/icons/Icon";

interface EntryProps {
  icon: string;
  label: string;
  danger?: boolean;
  trailing?: ReactNode;
  onClick: () => void;
}

function Entry({ icon, label, danger, trailing, onClick }: EntryProps) {
  return (
    <button type="button" className={danger ? "pop-it danger" : "pop-it"} role="menuitem" onClick={onClick}>
      <Icon name={icon} size={16} />
      <span>{label}</span>
      {trailing}
    </button>
  );
}

const Separator = () => <div className="pop-sep" />;

export function AccountMenu({ account: a, onChoose }: { account: MenuAccount; onChoose: (key: string) => void }) {
  const paused = a.sync === "paused";
  return (
    <div className="pop fl-menu" role="menu">
      <div className="pop-acc">
        <span className="avatar lg">{a.picture ? <img src={a.picture} alt="" referrerPolicy="no-referrer" /> : a.initials}</span>
        <b>{a.name}</b>
        {a.email && <small>{a.email}</small>}
        <small className="pop-sync">
          <span className={`sdot ${a.sync}`} /> {a.syncLabel}
        </small>
      </div>
      <Separator />
      <Entry icon="user" label="Cuenta y equipos" onClick={() => onChoose("account")} />
      {!a.localOnly && (
        <>
          <Entry icon="refresh" label="Sincronizar ahora" onClick={() => onChoose("sync")} />
          <Entry icon={paused ? "play" : "pause"} label={paused ? "Reanudar sincronización" : "Pausar sincronización"}
            onClick={() => onChoose("pause")} />
        </>
      )}
      <Separator />
      <Entry icon="logOut" label={a.localOnly ? "Volver a la bienvenida" : "Cerrar sesión"} danger onClick={() => onChoose("logout")} />
    </div>
  );
}

export function AddMenu({ quick, onChoose }: { quick: string; onChoose: (key: string) => void }) {
  return (
    <div className="pop fl-menu" role="menu">
      <Entry icon="fileText" label="Nueva nota" onClick={() => onChoose("note")} />
      <Entry icon="listTodo" label="Nueva tarea" onClick={() => onChoose("task")} />
      <Entry icon="folder" label="Nueva lista" onClick={() => onChoose("list")} />
      <Separator />
      <Entry icon="zap" label="Captura rápida" onClick={() => onChoose("quick")}
        trailing={quick ? <span className="pop-keys"><Keycaps combo={quick} /></span> : undefined} />
    </div>
  );
}
