// The month calendar the date field opens: a grid of day buttons, Monday first, with the month's
// name and arrows to the months around it. One day holds the keyboard focus (the chosen day, else
// today); the arrows move it by a day or a week, Page Up and Page Down by a month, Home and End to
// the week's ends; Enter chooses it and Escape closes without choosing.
import { useEffect, useRef, useState } from "react";
import type { KeyboardEvent } from "react";
import { addDays, dayKey, parseDayKey, WEEKDAY_NAMES } from "../../data/dates";
import { Icon } from "../../views/icons/Icon";
import { addMonths, dayName, monthTitle, monthWeeks, weekEdge, WEEKDAY_SHORT } from "./fieldText";

export interface CalendarProps {
  /** The chosen day, or null. */
  value: string | null;
  onChoose: (key: string | null) => void;
  onClose: () => void;
}

const MOVES: Record<string, (key: string) => string> = {
  ArrowLeft: (k) => addDays(k, -1),
  ArrowRight: (k) => addDays(k, 1),
  ArrowUp: (k) => addDays(k, -7),
  ArrowDown: (k) => addDays(k, 7),
  PageUp: (k) => addMonths(k, -1),
  PageDown: (k) => addMonths(k, 1),
  Home: (k) => weekEdge(k, false),
  End: (k) => weekEdge(k, true),
};

export function Calendar({ value, onChoose, onClose }: CalendarProps) {
  const today = dayKey();
  const [active, setActive] = useState(value ?? today);
  const grid = useRef<HTMLTableElement>(null);
  const moved = useRef(false);
  const date = parseDayKey(active);
  const [year, month] = [date.getFullYear(), date.getMonth()];

  // The focus follows the active day once the keys or the arrows have moved it (not at opening,
  // where the field decides).
  useEffect(() => {
    if (!moved.current) return;
    grid.current?.querySelector<HTMLButtonElement>(`button[data-day="${active}"]`)?.focus();
  }, [active]);

  const move = (next: string) => {
    moved.current = true;
    setActive(next);
  };

  const onKey = (e: KeyboardEvent) => {
    const step = MOVES[e.key];
    if (step) {
      e.preventDefault();
      move(step(active));
    } else if (e.key === "Escape") {
      e.preventDefault();
      e.stopPropagation();
      onClose();
    }
  };

  return (
    <div className="cal" role="dialog" aria-label="Elegir fecha" onKeyDown={onKey}>
      <div className="cal-head">
        <button type="button" className="icon-btn" aria-label="Mes anterior" onClick={() => move(addMonths(active, -1))}>
          <Icon name="chevronLeft" size={16} />
        </button>
        <b aria-live="polite">{monthTitle(year, month)}</b>
        <button type="button" className="icon-btn" aria-label="Mes siguiente" onClick={() => move(addMonths(active, 1))}>
          <Icon name="chevronRight" size={16} />
        </button>
      </div>
      <table ref={grid} role="grid" aria-label={monthTitle(year, month)}>
        <thead>
          <tr>
            {WEEKDAY_SHORT.map((d, i) => (
              <th key={d} scope="col" abbr={WEEKDAY_NAMES[i]}>{d}</th>
            ))}
          </tr>
        </thead>
        <tbody>
          {monthWeeks(year, month).map((week) => (
            <tr key={week[0]}>
              {week.map((k) => {
                const outside = parseDayKey(k).getMonth() !== month;
                const cls = ["cal-day", outside && "out", k === today && "today", k === value && "on"].filter(Boolean).join(" ");
                return (
                  <td key={k} role="gridcell" aria-selected={k === value}>
                    <button type="button" className={cls} data-day={k} tabIndex={k === active ? 0 : -1}
                      aria-label={dayName(k)} aria-current={k === today ? "date" : undefined}
                      onClick={() => onChoose(k)}>
                      {parseDayKey(k).getDate()}
                    </button>
                  </td>
                );
              })}
            </tr>
          ))}
        </tbody>
      </table>
      <div className="cal-foot">
        <button type="button" className="btn sm ghost" onClick={() => onChoose(null)}>Borrar</button>
        <button type="button" className="btn sm" onClick={() => onChoose(today)}>Hoy</button>
      </div>
    </div>
  );
}
