// The date field: the day as es-AR reads it (dd/mm/aaaa), typed or chosen from a calendar of our
// own. The engine's date input follows the process's locale in WebKitGTK (month/day/year and an
// English calendar under LANG=C), and shows a made-up day when empty; this one always reads
// Spanish and, when empty, shows only a light placeholder. The stored value stays YYYY-MM-DD.
//
// A day typed with its full year is written as soon as it is whole. The short forms ("20/12",
// "20/12/26", "2012") are still on their way to a longer one while they are typed, and an emptied
// field is often about to be typed over, so those are read when the field is left (or on Enter).
// Text that is not a day then leaves the stored day as it was, shows it again and says why.
import { useEffect, useRef, useState } from "react";
import { Icon } from "../../views/icons/Icon";
import { Calendar } from "./Calendar";
import { DAY_EXAMPLE, dayText, namesFullYear, readDayText, UNREADABLE } from "./fieldText";

export interface DateFieldProps {
  /** The stored day (YYYY-MM-DD), or null. */
  value: string | null;
  onChange: (key: string | null) => void;
  label: string;
}

export function DateField({ value, onChange, label }: DateFieldProps) {
  const [draft, setDraft] = useState(() => dayText(value));
  const [open, setOpen] = useState(false);
  const [unread, setUnread] = useState(false);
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
    setUnread(false);
    if (!namesFullYear(text)) return;
    const read = readDayText(text);
    if (read !== UNREADABLE && read !== value) onChange(read);
  };

  // Leaving a field that still shows the stored day keeps what the last leave said about it.
  const leave = () => {
    if (draft === dayText(value)) return;
    const read = readDayText(draft);
    setUnread(read === UNREADABLE);
    if (read === UNREADABLE) {
      setDraft(dayText(value));
      return;
    }
    if (read !== value) onChange(read);
    setDraft(dayText(read));
  };

  const close = () => {
    setOpen(false);
    toggle.current?.focus();
  };

  const choose = (key: string | null) => {
    setDraft(dayText(key));
    setUnread(false);
    if (key !== value) onChange(key);
    close();
  };

  return (
    <>
      <div className="date-field" ref={box}>
        <input type="text" inputMode="numeric" autoComplete="off" aria-label={label} placeholder="dd/mm/aaaa" value={draft}
          aria-invalid={unread || undefined} onChange={(e) => type(e.target.value)} onBlur={leave}
          onKeyDown={(e) => e.key === "Enter" && leave()} />
        <button type="button" ref={toggle} className="icon-btn" aria-label="Abrir calendario"
          aria-expanded={open} onClick={() => setOpen((o) => !o)}>
          <Icon name="calendar" size={15} />
        </button>
        {open && <Calendar value={value} onChoose={choose} onClose={close} />}
      </div>
      {unread && <p className="field-err" role="alert">{`No entendimos la fecha: escribila como ${DAY_EXAMPLE}`}</p>}
    </>
  );
}
