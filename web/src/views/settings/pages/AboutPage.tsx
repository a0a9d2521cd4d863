// Settings page "Acerca de Vindle": the version, the update box, the setup wizard again and the
// maker's credits.
import { useStore } from "../../../store";
import { useUpdater } from "../../../update";
import { APP_ICON } from "../../icons/icons";
import { Icon } from "../../icons/Icon";
import { MakerMark } from "../MakerMark";
import { shownVersion } from "../tabs";
import { UpdateBox } from "./UpdateBox";

export function AboutPage() {
  const current = useUpdater((s) => s.current);
  const updates = useUpdater((s) => s.enabled);
  return (
    <div className="about">
      <img src={APP_ICON} alt="" width={96} height={96} />
      <h3>Vindle</h3>
      <span className="ver">Versión {shownVersion(current)}</span>
      <p>Notas y tareas en un panel al costado de tu pantalla</p>
      {updates && <UpdateBox />}
      <button type="button" className="btn sm ghost" onClick={() => useStore.getState().repeatSetup()}>
        <Icon name="play" size={14} />
        Repetir la configuración inicial
      </button>
      <div className="credits">
        <MakerMark />
      </div>
    </div>
  );
}
