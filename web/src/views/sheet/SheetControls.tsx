// The two small building blocks of the item sheet's property list: a labelled row and a select.
import type { ReactNode } from "react";
import { Icon } from "../icons/Icon";

/** One property: its icon and label, then its control. Sits directly in the sheet's `dl`. */
export function PropRow({ icon, label, children }: { icon: string; label: string; children: ReactNode }) {
  return (
    <>
      <dt>
        <Icon name={icon} size={15} />
        {label}
      </dt>
      <dd>{children}</dd>
    </>
  );
}

/** An option as a [value, label] pair, or a text that is both. */
export type SelectOption = string | readonly [string, string];

export interface SelectFieldProps {
  value: string;
  options: readonly SelectOption[];
  onChange: (value: string) => void;
  label: string;
}

export function SelectField({ value, options, onChange, label }: SelectFieldProps) {
  return (
    <select value={value} aria-label={label} onChange={(e) => onChange(e.target.value)}>
      {options.map((o) => {
        const [v, l] = typeof o === "string" ? [o, o] : o;
        return (
          <option key={v} value={v}>
            {l}
          </option>
        );
      })}
    </select>
  );
}
