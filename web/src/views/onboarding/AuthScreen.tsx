// The sign-in screen: waiting for the browser, looking in Drive, then the result with what was
// found there.
import type { ReactNode } from "react";
import { useStore } from "../../store";
import { Avatar } from "../../ui/Avatar";
import { Icon } from "../icons/Icon";
import { cancelWaitingSignIn, dataCounts } from "./signInFlow";

function Waiting({ title, text, children }: { title: string; text: string; children?: ReactNode }) {
  return (
    <div className="wz anim" role="dialog" aria-label="Iniciar sesión">
      <div className="wz-pad wz-center">
        <span className="spin" aria-hidden="true" />
        <h2>{title}</h2>
        <p className="desc">{text}</p>
        {children}
      </div>
    </div>
  );
}

function FoundData() {
  const remote = useStore((s) => s.remoteFound);
  if (!remote) return null;
  const n = dataCounts(remote);
  return (
    <>
      <div className="perm">
        <div>
          <Icon name="cloudCheck" size={16} />
          <span>
            Encontramos tus datos: <b>{`${n.lists} listas, ${n.notes} notas y ${n.items} elementos`}</b>. Ya están en este equipo.
          </span>
        </div>
      </div>
      <div className="wz-actions">
        <button type="button" className="btn primary" onClick={() => useStore.getState().acceptFoundData(false)}>
          Abrir Vindle
        </button>
        <button type="button" className="btn" onClick={() => useStore.getState().acceptFoundData(true)}>
          Ajustar el panel en este equipo
        </button>
      </div>
    </>
  );
}

function NothingFound() {
  return (
    <>
      <div className="perm">
        <div>
          <Icon name="check" size={16} />
          <span>
            <b>Ver tu nombre, correo y foto</b> para mostrarlos en la app.
          </span>
        </div>
        <div>
          <Icon name="check" size={16} />
          <span>
            <b>Guardar los datos de Vindle</b> en una carpeta privada de tu Google Drive. No ve tus otros archivos.
          </span>
        </div>
      </div>
      <button type="button" className="btn primary" onClick={() => useStore.getState().continueToSetup()}>
        Continuar
      </button>
    </>
  );
}

export function AuthScreen() {
  const phase = useStore((s) => s.authPhase);
  const account = useStore((s) => s.account);
  const found = useStore((s) => s.remoteFound !== null);

  if (phase === "verifying") {
    return <Waiting title="Buscando tus datos…" text="Estamos revisando si ya usaste Vindle en otro equipo." />;
  }
  if (phase !== "done") {
    return (
      <Waiting
        title="Terminá de iniciar sesión en tu navegador"
        text="Abrimos tu navegador para que elijas tu cuenta de Google y aceptes los permisos. Cuando termines, volvé a esta ventana."
      >
        <button type="button" className="btn ghost" onClick={cancelWaitingSignIn}>
          Cancelar
        </button>
      </Waiting>
    );
  }
  const firstName = (account?.name ?? "").split(" ")[0];
  return (
    <div className="wz anim" role="dialog" aria-label="Sesión iniciada">
      <div className="wz-pad wz-center">
        <Avatar big />
        <h2>{found ? `¡Hola de nuevo, ${firstName}!` : `¡Listo, ${firstName}!`}</h2>
        <p className="desc">{account?.email}</p>
        {found ? <FoundData /> : <NothingFound />}
      </div>
    </div>
  );
}
