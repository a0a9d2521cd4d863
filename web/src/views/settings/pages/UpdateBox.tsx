// The update box of the about page: where the updater stands, a bar during a download and the one
// button that moves it on. It reads the updater store itself.
import { updateFailureAdvice, updateFailureOf } from "../../../data/updateFailure";
import { checkForUpdate, offerUpdate, useUpdater } from "../../../update";
import type { UpdaterPhase } from "../../../update";
import { Icon } from "../../icons/Icon";

type Action = "check" | "offer" | null;

interface BoxView {
  text: string;
  action: Action;
  label?: string;
}

/** What the box says and offers in a phase. */
export function updateBoxView(phase: UpdaterPhase, next: string | undefined, percent: number, error?: string): BoxView {
  switch (phase) {
    case "checking":
      return { text: "Buscando actualizaciones…", action: null };
    case "latest":
      return { text: "Tenés la última versión.", action: "check", label: "Buscar actualizaciones" };
    case "available":
      return { text: `Hay una versión nueva: ${next ?? ""}.`, action: "offer", label: "Actualizar ahora" };
    case "downloading":
      return { text: `Bajando la versión ${next ?? ""}… ${percent} %`, action: null };
    case "installing":
      return { text: "Instalando… Vindle se cierra un momento y vuelve a abrir.", action: null };
    case "error": {
      const cause = updateFailureOf(error);
      return next
        ? { text: "No se pudo actualizar. " + updateFailureAdvice(cause, true), action: "offer", label: "Reintentar" }
        : { text: "No se pudo buscar actualizaciones. " + updateFailureAdvice(cause, false), action: "check", label: "Buscar actualizaciones" };
    }
    default:
      return {
        text: "Cuando hay una versión nueva, Vindle te pregunta al abrirse si querés actualizar.",
        action: "check",
        label: "Buscar actualizaciones",
      };
  }
}

export function UpdateBox() {
  const phase = useUpdater((s) => s.phase);
  const next = useUpdater((s) => s.next);
  const percent = useUpdater((s) => Math.round((s.progress ?? 0) * 100));
  const error = useUpdater((s) => s.error);
  const view = updateBoxView(phase, next, percent, error);
  return (
    <div className="update-box">
      <p>{view.text}</p>
      {phase === "downloading" && (
        <div className="update-bar">
          <span style={{ width: `${percent}%` }} />
        </div>
      )}
      {view.action && (
        <button
          type="button"
          className={view.action === "offer" ? "btn sm primary" : "btn sm"}
          onClick={() => (view.action === "offer" ? offerUpdate() : void checkForUpdate({ manual: true }))}
        >
          <Icon name="refresh" size={14} />
          {view.label}
        </button>
      )}
    </div>
  );
}
