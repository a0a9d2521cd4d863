// The chips under an item's title, by its list's type (see itemFigures.ts for which and why), and
// the money figure at the right of a row or card. Both take the item's list record rather than the
// whole document, so a row that shows them is redrawn only when its own records change.
import type { CSSProperties } from "react";
import { colorVars } from "../../data/constants";
import { WEEK_LETTERS, dayKey, weekDays } from "../../data/dates";
import type { Item, List } from "../../data/records";
import { Icon } from "../icons/Icon";
import { amountFigure, metaChips } from "./itemFigures";
import type { MetaChip } from "./itemFigures";

function WeekStrip({ log, color }: { log: readonly string[]; color: string }) {
  const today = dayKey();
  return (
    <span className="wk" style={colorVars(color) as CSSProperties}>
      {weekDays().map((d, i) => {
        const cls = [log.includes(d) && "on", d === today && "today"].filter(Boolean).join(" ");
        return (
          <i key={d} className={cls || undefined}>
            {WEEK_LETTERS[i]}
          </i>
        );
      })}
    </span>
  );
}

function Chip({ c, log }: { c: MetaChip; log: readonly string[] }) {
  switch (c.kind) {
    case "list":
      return (
        <span className="chip" style={colorVars(c.color) as CSSProperties}>
          <i className="ldot" />
          {c.text}
        </span>
      );
    case "streak":
      return (
        <span className="streak">
          <Icon name="flame" size={13} />
          {c.text}
        </span>
      );
    case "week":
      return <WeekStrip log={log} color={c.color} />;
    case "prio":
      return (
        <span className={c.cls}>
          <Icon name="flag" size={12} />
          {c.text}
        </span>
      );
    default:
      return (
        <span className={c.cls}>
          {c.icon && <Icon name={c.icon} size={12} />}
          {c.text}
        </span>
      );
  }
}

export interface ItemMetaProps {
  it: Item;
  /** The item's list, or undefined when it cannot be found (then there is no list chip). */
  list: List | undefined;
  showList?: boolean;
}

export function ItemMeta({ it, list, showList = false }: ItemMetaProps) {
  const log = it.log ?? [];
  return (
    <>
      {metaChips(it, list, showList).map((c, i) => (
        <Chip key={i} c={c} log={log} />
      ))}
    </>
  );
}

export function ItemAmount({ it, list }: { it: Item; list: List | undefined }) {
  const a = amountFigure(it, list?.type);
  return a ? <span className={a.cls}>{a.text}</span> : null;
}
