// Settings page "Cuenta y equipos": the account, its sync, this machine and leaving.
import { isMac } from "../../../bridge";
import { useStore } from "../../../store";
import { Avatar } from "../../../ui/Avatar";
import { SettingRow } from "../../../ui/SettingRow";
import { syncStatusText } from "../../../ui/shell";
import { Icon } from "../../icons/Icon";
import { GoogleLogo } from "../../icons/Logos";
import { setSyncPaused, syncNow } from "../../panel/sync";
import { SetGroup, SwitchRow } from "../parts";

function AccountCard() {
  const account = useStore((s) => s.account);
  const localOnly = useStore((s) => s.localOnly);
  return (
    <div className="set-row acc-row">
      <Avatar big />
      <div className="txt">
        <b>{account?.name || "Sin cuenta"}</b>
        <small>{localOnly ? "Usando Vindle sin cuenta, solo en este equipo" : account?.email}</small>
        {!localOnly && (
          <small className="acc-google">
            <GoogleLogo size={14} />
            Cuenta de Google · guarda y sincroniza tus datos
          </small>
        )}
      </div>
    </div>
  );
}

function SyncRows() {
  const sync = useStore((s) => s.sync);
  const syncAt = useStore((s) => s.syncAt);
  const syncError = useStore((s) => s.syncError);
  const status = (
    <>
      <span className={"sdot " + sync} />
      {syncStatusText(sync, syncAt)}
      {syncError ? " · " + syncError : ""}
    </>
  );
  return (
    <>
      <SettingRow title="Sincronización" desc={status}>
        <button type="button" className="btn sm" disabled={sync === "paused"} onClick={() => void syncNow(true)}>
          <Icon name="refresh" size={15} />
          Sincronizar ahora
        </button>
      </SettingRow>
      <SwitchRow
        title="Pausar sincronización"
        desc="Los cambios se guardan en este equipo y se suben cuando la reanudes."
        on={sync === "paused"}
        onChange={setSyncPaused}
      />
    </>
  );
}

export function AccountPage() {
  const localOnly = useStore((s) => s.localOnly);
  return (
    <>
      <SetGroup title="Cuenta principal">
        <div className="set-card">
          <AccountCard />
          {!localOnly && <SyncRows />}
        </div>
      </SetGroup>
      <SetGroup title="Este equipo">
        <div className="set-card">
          <div className="set-row">
            <span className="set-ic">
              <Icon name={isMac ? "laptop" : "monitor"} size={17} />
            </span>
            <div className="txt">
              <b>{isMac ? "Mac" : "PC con Linux"}</b>
              <small>La ubicación del panel, el tema y los atajos se guardan por equipo. Tus notas y listas son las mismas en todos.</small>
            </div>
          </div>
        </div>
      </SetGroup>
      <button type="button" className="btn leave" onClick={() => useStore.getState().openModal({ type: "logout" })}>
        <Icon name="logOut" size={16} />
        {localOnly ? "Salir y volver a la bienvenida" : "Cerrar sesión en este equipo"}
      </button>
    </>
  );
}
