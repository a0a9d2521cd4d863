// One run of the reminder check: which reminders and nudges fire at `now`, given the active items,
// their lists, the notification settings and the keys already fired in this page. Reminders come
// first, then nudges, each in the items' order. The caller adds every returned key to its fired
// set and raises each alert: a reminder shows the panel (and slides out an auto-hide panel), flashes
// the "aviso" mood, chimes when sounds are on and raises its notice; a nudge does the same without
// touching the panel.
import type { ListType } from "../data/constants";
import type { List } from "../data/records";
import { dueNudge, nudgeNotice, type NudgeItem, type NudgeNotice } from "./nudges";
import { dueReminder, reminderNotice, type ReminderFlags, type ReminderItem, type ReminderNotice } from "./reminders";

export type AlertItem = ReminderItem & NudgeItem & { listId: string };

export interface AlertInput {
  /** The active items, in the store's order. */
  items: readonly AlertItem[];
  lists: Readonly<Record<string, Pick<List, "type" | "deleted">>>;
  notif: ReminderFlags;
  fired: ReadonlySet<string>;
  now: number;
}

export type Alert =
  | ({ kind: "reminder"; key: string; itemId: string } & ReminderNotice)
  | ({ kind: "nudge"; key: string; itemId: string } & NudgeNotice);

export function dueAlerts(input: AlertInput): Alert[] {
  const { items, lists, notif, fired, now } = input;
  const typeOf = (item: AlertItem): ListType | undefined => {
    const list = Object.prototype.hasOwnProperty.call(lists, item.listId) ? lists[item.listId] : undefined;
    return list && !list.deleted ? list.type : undefined;
  };
  const alerts: Alert[] = [];
  for (const item of items) {
    const type = typeOf(item);
    if (!type) continue;
    const due = dueReminder(item, type, notif, now);
    if (due && !fired.has(due.key)) {
      alerts.push({ kind: "reminder", key: due.key, itemId: item.id, ...reminderNotice(item, type, due.lead, now) });
    }
  }
  if (!notif.rem) return alerts;
  for (const item of items) {
    if (typeOf(item) !== "rutinas") continue;
    const due = dueNudge(item, now);
    if (due && !fired.has(due.key)) alerts.push({ kind: "nudge", key: due.key, itemId: item.id, ...nudgeNotice(item, due.day) });
  }
  return alerts;
}
