// A titled section of a view (`sec`): its heading with an optional icon or lead and a count, then
// its content.
import type { ReactNode } from "react";
import { Icon } from "../icons/Icon";

export interface SectionProps {
  title: ReactNode;
  icon?: string;
  /** Shown before the title in place of an icon (a list's chip). */
  lead?: ReactNode;
  count?: ReactNode;
  children?: ReactNode;
}

export function Section({ title, icon, lead, count, children }: SectionProps) {
  return (
    <section className="sec">
      <h3 className="sec-h">
        {icon && <Icon name={icon} size={14} />}
        {lead}
        <span>{title}</span>
        {count !== undefined && <span className="count">{count}</span>}
      </h3>
      {children}
    </section>
  );
}
