// The row of filter chips above a view's sections: one pressed chip, the caller keeps the value.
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
