// A row of mutually exclusive choices; the caller keeps the value.
import { Icon } from "../views/icons/Icon";

export interface SegmentedOption<V> {
  v: V;
  l: string;
  i?: string;
  label?: string;
}

export interface SegmentedProps<V> {
  options: readonly SegmentedOption<V>[];
  value: V;
  onChange: (v: V) => void;
  full?: boolean;
  label?: string;
}

export function Segmented<V>({ options, value, onChange, full, label }: SegmentedProps<V>) {
  return (
    <div className={full ? "seg full" : "seg"} role="radiogroup" aria-label={label}>
      {options.map((o) => (
        <button
          type="button"
          key={String(o.v)}
          role="radio"
          aria-checked={o.v === value}
          aria-label={o.label}
          onClick={() => onChange(o.v)}
        >
          {o.i && <Icon name={o.i} size={15} />}
          {o.l}
        </button>
      ))}
    </div>
  );
}
