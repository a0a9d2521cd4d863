// A routine's week in the item sheet: one button per day of the current week, Monday first, and
// the streak beside it. Days after today cannot be logged.
import type { CSSProperties } from "react";
import { colorVars } from "../../data/constants";
import { dayKey, streak, WEEK_LETTERS, WEEKDAY_NAMES, weekDays } from "../../data/dates";
import type { Item } from "../../data/records";
import { useStore } from "../../store";
import { Icon } from "../icons/Icon";

export function WeekStrip({ it, color }: { it: Pick<Item, "id" | "log">; color: string }) {
  const today = dayKey();
  return (
    <div className="wk-row">
      <span className="wk" style={colorVars(color) as CSSProperties}>
        {weekDays().map((day, i) => {
          const on = it.log.includes(day);
          const cls = [on && "on", day === today && "today"].filter(Boolean).join(" ");
          return (
            <button
              type="button"
              key={day}
              aria-pressed={on}
              aria-label={WEEKDAY_NAMES[i]}
              disabled={day > today}
              onClick={() => useStore.getState().toggleRoutineDay(it.id, day)}
            >
              <i className={cls || undefined}>{WEEK_LETTERS[i]}</i>
            </button>
          );
        })}
      </span>
      <span className="streak">
        <Icon name="flame" size={13} />
        {streak(it.log)} días
      </span>
    </div>
  );
}
