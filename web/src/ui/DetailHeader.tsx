// The header of a detail view: optional back button and lead chip, eyebrow and title, actions and
// the close button that is always there.
import type { ReactNode } from "react";
import { Icon } from "../views/icons/Icon";

export interface DetailHeaderProps {
  title?: ReactNode;
  eyebrow?: ReactNode;
  lead?: ReactNode;
  back?: () => void;
  actions?: ReactNode;
  onClose?: () => void;
}

export function DetailHeader({ title, eyebrow, lead, back, actions, onClose }: DetailHeaderProps) {
  return (
    <header className={back ? "d-head has-back" : "d-head"}>
      {back && (
        <button type="button" className="icon-btn" aria-label="Volver" data-tip="Volver" onClick={back}>
          <Icon name="arrowLeft" />
        </button>
      )}
      {lead && <span className="d-lead">{lead}</span>}
      <div className="d-ttl">
        {eyebrow && <span className="eyebrow">{eyebrow}</span>}
        {title && <h2>{title}</h2>}
      </div>
      <div className="d-actions">
        {actions}
        <button type="button" className="icon-btn" aria-label="Cerrar" data-tip="Cerrar" onClick={onClose}>
          <Icon name="x" />
        </button>
      </div>
    </header>
  );
}
