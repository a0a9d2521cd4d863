// A run of item rows drawn as the user scrolls to them (LazyRun): a view that gathers thousands of
// items (years of overdue tasks under "Para hoy", a list of thousands) costs what a few screens of
// rows cost.
import type { Item } from "../../data/records";
import { ItemRow } from "./ItemRow";
import { LazyRun } from "./LazyRun";

export { ROWS_AT_ONCE } from "./LazyRun";
/** A row's least height (`.row`); rows with a second line of chips only make the placeholder short. */
const ROW_PX = 44;

export interface ItemRowsProps {
  items: readonly Item[];
  showList?: boolean;
  /** The id of an item to draw whatever the scroll position (the one opened from elsewhere). */
  reach?: string | null;
  /** How many rows to draw before anything is scrolled (see LazyRun). */
  atOnce?: number;
}

const idOf = (it: Item) => it.id;

export function ItemRows({ items, showList = false, reach = null, atOnce }: ItemRowsProps) {
  return <LazyRun items={items} keyOf={idOf} rowPx={ROW_PX} reach={reach} atOnce={atOnce} render={(it) => <ItemRow it={it} showList={showList} />} />;
}
