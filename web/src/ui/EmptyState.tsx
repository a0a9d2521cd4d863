// The empty state of a view: the program icon, a title, a line of text and optional actions.
import type { ReactNode } from "react";
import { APP_ICON } from "../views/icons/icons";

export function EmptyState({ title, text, children }: { title: ReactNode; text: ReactNode; children?: ReactNode }) {
  return (
    <div className="empty">
      <img src={APP_ICON} alt="" />
      <b>{title}</b>
      <span>{text}</span>
      {children}
    </div>
  );
}
