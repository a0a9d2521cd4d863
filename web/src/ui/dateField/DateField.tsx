// The date field: the day as es-AR reads it (dd/mm/aaaa), typed or chosen from a calendar of our
// own. The engine's date input follows the process's locale in WebKitGTK (month/day/year and an
// English calendar under LANG=C), and shows a made-up day when empty; this one always reads
// Spanish and, when empty, shows only a light placeholder. The stored value stays YYYY-MM-DD.
import { useEffect, useRef, useState } from "react";
import { Icon } from "../../views/icons/Icon";
import { Calendar } from "./Calendar";
import { dayText, readDayText, UNREADABLE } from "./fieldText";

export interface DateFieldProps {
  /** The stored day (YYYY-MM-DD), or null. */
  value: string | null;
  onChange: (key: string | null) => void;
  label: string;
}

export function DateField({ value, onChange, label }: DateFieldProps) {
  const [draft, setDraft] = useState(() => dayText(value));
  const [open, setOpen] = useState(false);
  const box = useRef<HTMLDivElement>(null);
  const toggle = useRef<HTMLButtonElement>(null);

  // A change from elsewhere (the calendar, a sync) shows at once unless it is what is typed.
  useEffect(() => {
    setDraft((d) => (readDayText(d) === value ? d : dayText(value)));
  }, [value]);

  // A press outside closes the calendar, as a menu does.
  useEffect(() => {
    if (!open) return;
    const onPress = (e: MouseEvent) => {
      if (!box.current?.contains(e.target as Node)) setOpen(false);
    };
    document.addEventListener("mousedown", onPress);
    box.current?.querySelector<HTMLButtonElement>(".cal-day[tabindex='0']")?.focus();
    return () => document.removeEventListener("mousedown", onPress);
  }, [open]);

  const type = (text: string) => {
    setDraft(text);
    const read = readDayText(text);
    if (read !== UNREADABLE && read !== value) onChange(read);
  };

  const close = () => {
    setOpen(false);
    toggle.current?.focus();
  };

  const choose = (key: string | null) => {
    setDraft(dayText(key));
    if (key !== value) onChange(key);
    close();
  };

  return (
    <div className="date-field" ref={box}>
      <input type="text" inputMode="numeric" autoComplete="off" aria-label={label} placeholder="dd/mm/aaaa" value={draft}
        onChange={(e) => type(e.target.value)} onBlur={() => setDraft(dayText(value))} />
      <button type="button" ref={toggle} className="icon-btn" aria-label="Abrir calendario"
        aria-expanded={open} onClick={() => setOpen((o) => !o)}>
        <Icon name="calendar" size={15} />
      </button>
      {open && <Calendar value={value} onChoose={choose} onClose={close} />}
    </div>
  );
}
