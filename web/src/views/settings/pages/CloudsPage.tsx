// Settings page "Nubes vinculadas": where the data lives and which clouds files can be linked from.
import { useStore } from "../../../store";
import { ProviderLogo } from "../../icons/Logos";
import { NoteBox, SetGroup } from "../parts";

const LINK_ONLY = "Vinculá archivos pegando su enlace de compartir. La conexión directa llega en la próxima versión.";

function Provider({ provider, name, desc, main = false }: { provider: string; name: string; desc: string; main?: boolean }) {
  return (
    <div className="set-row prov">
      <ProviderLogo provider={provider} size={26} />
      <div className="txt">
        <b>{name}</b>
        <small>{desc}</small>
      </div>
      {main && <span className="chip acc">Principal</span>}
    </div>
  );
}

export function CloudsPage() {
  const localOnly = useStore((s) => s.localOnly);
  return (
    <>
      <NoteBox icon="shield">
        Tus notas, tareas y listas se guardan en tu cuenta de Google, en una carpeta privada de Vindle. Las otras nubes sirven para
        vincular archivos a tus notas y tareas.
      </NoteBox>
      <SetGroup title="Cuentas">
        <div className="set-card">
          {localOnly ? (
            <Provider provider="gdrive" name="Google Drive" desc="Sin conectar: iniciá sesión con Google para sincronizar" />
          ) : (
            <Provider provider="gdrive" name="Google Drive" desc="Principal · datos de Vindle en una carpeta privada" main />
          )}
          <Provider provider="onedrive" name="OneDrive" desc={LINK_ONLY} />
          <Provider provider="dropbox" name="Dropbox" desc={LINK_ONLY} />
          <Provider provider="icloud" name="iCloud Drive" desc={LINK_ONLY} />
        </div>
      </SetGroup>
      <NoteBox icon="info">
        Apple no permite conectar iCloud desde otras apps con usuario y contraseña. Para iCloud vas a poder elegir la carpeta de iCloud
        Drive del equipo.
      </NoteBox>
    </>
  );
}
