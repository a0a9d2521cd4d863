// The time field: a 24-hour hh:mm text, typed. The engine's time input shows a made-up time
// ("12 : 30") when empty and follows the process's locale; this one, when empty, shows only a
// light placeholder. The stored value stays HH:MM, or "" for none.
import { useEffect, useState } from "react";
import { readTimeText, timeText, UNREADABLE } from "./fieldText";

export interface TimeFieldProps {
  value: string;
  onChange: (time: string) => void;
  label: string;
}

export function TimeField({ value, onChange, label }: TimeFieldProps) {
  const [draft, setDraft] = useState(() => timeText(value));

  useEffect(() => {
    setDraft((d) => (readTimeText(d) === value ? d : timeText(value)));
  }, [value]);

  const commit = (text: string) => {
    const read = readTimeText(text);
    if (read !== UNREADABLE && read !== value) onChange(read);
    return read;
  };

  // While typing, only a complete time (with its colon) or an emptied field is written: "123" on
  // the way to "1230" is not yet a time. Leaving the field (or Enter) takes "1230" too.
  const type = (text: string) => {
    setDraft(text);
    if (text.trim() === "" || text.includes(":")) commit(text);
  };

  const leave = () => {
    const read = commit(draft);
    setDraft(read === UNREADABLE ? timeText(value) : read);
  };

  return (
    <input type="text" className="time-field" inputMode="numeric" autoComplete="off" aria-label={label} placeholder="hh:mm"
      value={draft} onChange={(e) => type(e.target.value)} onBlur={leave} onKeyDown={(e) => e.key === "Enter" && leave()} />
  );
}
