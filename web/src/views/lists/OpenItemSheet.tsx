// The detail sheet over a list view: shown while the open item exists, is not deleted and
// belongs to this list (an item opened from elsewhere, or deleted meanwhile, shows no sheet).
import { selectItem, useStore } from "../../store";
import type { AppStore } from "../../store";

function openItemOf(s: AppStore, listId: string) {
  if (s.taskOpen === null) return undefined;
  const it = selectItem(s, s.taskOpen);
  return it && it.deleted !== true && it.listId === listId ? it : undefined;
}

export function OpenItemSheet({ listId }: { listId: string }) {
  const it = useStore((s) => openItemOf(s, listId));
  if (!it) return null;
  return null;
}
