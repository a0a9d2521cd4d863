// The update offer and the two notices that answer a manual check ("latest", "check-error"). The
// dialog talks to the updater only through the panel: it answers "update-choice" and shows the
// "update-progress" it is sent.
import { useId } from "react";
import type { ReactNode } from "react";
import type { UpdatePayload, UpdateProgress } from "../../data/floatingMessages";
import { UNKNOWN_FAILURE, updateFailureAdvice } from "../../data/updateFailure";
import { APP_ICON } from "../../views/icons/icons";
import { Icon } from "../../views/icons/Icon";
import { barPercent } from "./popupState";

export interface UpdateDialogProps {
  payload: UpdatePayload;
  progress: UpdateProgress | null;
  checking: boolean;
  busy: boolean;
  onClose: () => void;
  onLater: () => void;
  onNow: () => void;
  onCheck: () => void;
}

interface FrameProps {
  title: string;
  small?: string;
  /** The notice's text, in the head. */
  text?: string;
  /** What follows the head, given the id that describes the dialog. */
  body?: (descId: string) => ReactNode;
  foot?: ReactNode;
}

function Frame({ title, small, text, body, foot }: FrameProps) {
  const titleId = useId();
  const descId = useId();
  return (
    <div className="palette fl-update" role="alertdialog" aria-labelledby={titleId} aria-describedby={descId}>
      <div className="upd-head">
        <img src={APP_ICON} alt="" width={52} height={52} />
        <div>
          <b id={titleId}>{title}</b>
          {small && <small>{small}</small>}
          {text && <p id={descId}>{text}</p>}
        </div>
      </div>
      {body?.(descId)}
      {foot && <div className="upd-foot">{foot}</div>}
    </div>
  );
}

function Offer({ payload: p, progress, busy, onLater, onNow }: UpdateDialogProps) {
  const version = `Versión ${p.next}${p.current ? ` · tenés la ${p.current}` : ""}`;
  const body = (descId: string) => {
    if (busy && progress) {
      const pct = barPercent(progress);
      return (
        <div id={descId} className="upd-prog" aria-live="polite">
          <div className="update-bar"><span style={{ width: `${pct}%` }} /></div>
          <small>
            {progress.phase === "installing"
              ? "Instalando… Vindle se cierra un momento y vuelve a abrir."
              : `Bajando la versión nueva… ${pct} %`}
          </small>
        </div>
      );
    }
    if (progress?.phase === "error") {
      return (
        <p id={descId} className="upd-err" role="alert">
          {"No se pudo actualizar. " + updateFailureAdvice(progress.failure ?? UNKNOWN_FAILURE, true)}
        </p>
      );
    }
    return (
      <p id={descId} className="upd-txt">
        ¿Querés actualizar ahora? Vindle se cierra un momento y vuelve a abrir sola, con todo lo que tenías.
      </p>
    );
  };
  const foot = busy ? undefined : (
    <>
      <button type="button" className="btn ghost" onClick={onLater}>Más tarde</button>
      <button type="button" className="btn primary" onClick={onNow}>
        <Icon name="refresh" size={15} />
        {progress?.phase === "error" ? "Reintentar" : "Actualizar ahora"}
      </button>
    </>
  );
  return <Frame title="Hay una versión nueva de Vindle" small={version} body={body} foot={foot} />;
}

export function UpdateDialog(props: UpdateDialogProps) {
  const { payload: p, checking, onClose, onCheck } = props;
  if (p.state === "available") return <Offer {...props} />;
  if (p.state === "latest") {
    return (
      <Frame title="Ya tenés la última versión" text={`Vindle ${p.current} está al día.`}
        foot={<button type="button" className="btn primary" onClick={onClose}>Listo</button>} />
    );
  }
  return (
    <Frame
      title="No se pudo buscar actualizaciones"
      text={checking ? "Buscando…" : updateFailureAdvice(p.failure ?? UNKNOWN_FAILURE, true)}
      foot={
        <>
          <button type="button" className="btn ghost" onClick={onClose}>Cerrar</button>
          <button type="button" className="btn primary" disabled={checking} onClick={onCheck}>
            <Icon name="refresh" size={15} />
            Reintentar
          </button>
        </>
      }
    />
  );
}
