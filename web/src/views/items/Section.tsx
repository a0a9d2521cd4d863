// A titled section of a view (`sec`): its heading with an optional icon or lead and a count, then
// its content. The filter chips that sit above a view's sections are here too.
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

export interface FilterChipsProps<K extends string> {
  options: readonly (readonly [K, string])[];
  value: K;
  onChange: (key: K) => void;
  label: string;
}

export function FilterChips<K extends string>({ options, value, onChange, label }: FilterChipsProps<K>) {
  return (
    <div className="filters" role="group" aria-label={label}>
      {options.map(([k, l]) => (
        <button type="button" key={k} className="fchip" aria-pressed={k === value} onClick={() => onChange(k)}>
          {l}
        </button>
      ))}
    </div>
  );
}
