// A stack of notices as drawn outside the panel: each toast with a leading picture, its title,
// its text, its action buttons (the first one primary) and a close button. The toasts travel as
// `ToastView` records, so a pressed button is reported by its position.
import type { ReactNode, Ref } from "react";
import type { ToastView } from "../../data/floatingMessages";
import { Icon } from "../icons/Icon";

export interface ToastStackProps {
  toasts: readonly ToastView[];
  /** Extra class of the stack, beside "toasts". */
  className?: string;
  /** The picture at the start of each toast. */
  lead: ReactNode;
  onAction: (id: string, k: number) => void;
  onDismiss: (id: string) => void;
  stackRef?: Ref<HTMLDivElement>;
}

export function ToastStack({ toasts, className, lead, onAction, onDismiss, stackRef }: ToastStackProps) {
  return (
    <div ref={stackRef} className={className ? `toasts ${className}` : "toasts"} aria-live="polite">
      {toasts.map((t) => (
        <div key={t.id} className="toast" role="status">
          {lead}
          <div className="tt">
            <b>{t.title}</b>
            {t.body && <p>{t.body}</p>}
            {t.actions && (
              <div className="ta">
                {t.actions.map((label, k) => (
                  <button key={k} type="button" className={k === 0 ? "btn sm primary" : "btn sm"} onClick={() => onAction(t.id, k)}>
                    {label}
                  </button>
                ))}
              </div>
            )}
          </div>
          <button type="button" className="icon-btn" aria-label="Descartar" onClick={() => onDismiss(t.id)}>
            <Icon name="x" size={14} />
          </button>
        </div>
      ))}
    </div>
  );
}
