// The frame every modal shares: a dialog with a head (title and close button), a body and a foot
// of buttons. Closing clears the store's `modal`.
import type { ReactNode } from "react";
import { useStore } from "../../store";
import { Icon } from "../icons/Icon";

export interface ModalFrameProps {
  /** The head's title; also the dialog's accessible name unless `label` is given. */
  title: string;
  label?: string;
  small?: boolean;
  foot: ReactNode;
  children: ReactNode;
}

export function ModalFrame({ title, label, small, foot, children }: ModalFrameProps) {
  return (
    <div className={small ? "modal sm anim" : "modal anim"} role="dialog" aria-modal="true" aria-label={label ?? title}>
      <div className="m-head">
        <h2>{title}</h2>
        <button type="button" className="icon-btn" aria-label="Cerrar" onClick={() => useStore.getState().closeModal()}>
          <Icon name="x" />
        </button>
      </div>
      <div className="m-body">{children}</div>
      <div className="m-foot">{foot}</div>
    </div>
  );
}
