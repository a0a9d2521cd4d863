// Figures derived from the data document, kept up to date change by change: an edit of one item
// costs in proportion to that item's list and due day, never to the document. The store replaces
// `index` with every data change; its parts keep their identity while what they describe is
// unchanged, so a component that selects a part re-renders only when that part changed.
//
// Ownership: one indexer per store. Its bookkeeping maps are private and change in place; the
// `DataIndex` objects it hands out never change once handed out.
import { TASKY } from "../data/constants";
import type { ListType } from "../data/constants";
import type { AppData, CollectionName, Folder, Item, List, Note } from "../data/records";

export interface DayFigures {
  /** Active items due that day, in the document's order. */
  readonly items: readonly Item[];
  readonly total: number;
  readonly done: number;
  /** Not done items of lists whose type counts as tasks (`TASKY`). */
  readonly openTasks: number;
}

export interface DataIndex {
  /** Lists not deleted, by `order` (ties in the document's order). */
  readonly activeLists: readonly List[];
  readonly activeFolders: readonly Folder[];
  /** Per list id: items not deleted and not done. */
  readonly openCount: Readonly<Record<string, number>>;
  /** Per list id: ids of its items that are not deleted, in the document's order. */
  readonly listItemIds: Readonly<Record<string, readonly string[]>>;
  /** Per due day: the active items (not deleted, of a list that exists and is not deleted). */
  readonly days: Readonly<Record<string, DayFigures>>;
  readonly activeNoteCount: number;
  /** Notes pinned and not deleted, in the document's order. */
  readonly pinnedNoteIds: readonly string[];
  /** A counter per collection, moved by every change of it: a memo key for whole scans. */
  readonly rev: Readonly<Record<CollectionName, number>>;
}

interface ItemFacts {
  listId: string;
  live: boolean;
  done: boolean;
  active: boolean;
  tasky: boolean;
  due: string | null;
}

const TASK_TYPES = new Set<string>(TASKY as readonly ListType[]);
const NO_IDS: readonly string[] = Object.freeze([]);
const NO_MEMBERS: ReadonlySet<string> = new Set();

function has(m: object, id: string): boolean {
  return Object.prototype.hasOwnProperty.call(m, id);
}

function byOrder<T extends { order: number }>(a: T, b: T): number {
  return a.order - b.order;
}

function live(r: { deleted?: boolean }): boolean {
  return r.deleted !== true;
}

export function sortedActive<T extends { order: number; deleted?: boolean }>(m: Record<string, T>): T[] {
  return Object.values(m).filter(live).sort(byOrder);
}

// The index's maps are keyed by list ids and days that come from outside, so they hold no prototype:
// a list id "__proto__" or "constructor" is a key like any other, never an inherited member.
const keyedMap = <T>(from?: Readonly<Record<string, T>>): Record<string, T> => Object.assign(Object.create(null) as Record<string, T>, from);

function factsOf(item: Item, lists: Record<string, List>): ItemFacts {
  const list = has(lists, item.listId) ? lists[item.listId] : undefined;
  const isLive = live(item);
  const active = isLive && list !== undefined && live(list);
  return {
    listId: item.listId,
    live: isLive,
    done: item.done === true,
    active,
    tasky: active && TASK_TYPES.has(list!.type),
    due: item.due || null,
  };
}

function sameArray<T>(a: readonly T[] | undefined, b: readonly T[]): boolean {
  if (!a || a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

export class DataIndexer {
  current: DataIndex;
  private itemPos = new Map<string, number>();
  private notePos = new Map<string, number>();
  private nextPos = 0;
  private facts = new Map<string, ItemFacts>();
  // Per list id, every item that names it (deleted ones and those of missing lists included), so
  // a change of the list can revisit them. Made from the facts at the first change of a list (a
  // start-up need not pay for it) and kept up to date from then on.
  private members: Map<string, Set<string>> | null = null;

  constructor(data: AppData) {
    this.current = this.rebuild(data);
  }

  /** Everything from scratch (a document adopted whole); parts equal to the old ones are kept. */
  rebuild(data: AppData): DataIndex {
    const old = this.current as DataIndex | undefined;
    this.itemPos.clear();
    this.notePos.clear();
    this.facts.clear();
    this.members = null;
    this.nextPos = 0;

    const openCount = keyedMap<number>();
    const listItemIds = keyedMap<string[]>();
    const dayItems = keyedMap<Item[]>();
    for (const id of Object.keys(data.items)) {
      const item = data.items[id];
      const f = factsOf(item, data.lists);
      this.itemPos.set(id, this.nextPos++);
      this.facts.set(id, f);
      if (f.live) {
        (listItemIds[f.listId] ??= []).push(id);
        if (!f.done) openCount[f.listId] = (openCount[f.listId] ?? 0) + 1;
      }
      if (f.active && f.due) (dayItems[f.due] ??= []).push(item);
    }
    const days = keyedMap<DayFigures>();
    for (const day of Object.keys(dayItems)) {
      const fresh = this.figures(dayItems[day]);
      const prev = old && has(old.days, day) ? old.days[day] : undefined;
      days[day] = prev && sameArray(prev.items, fresh.items) ? prev : fresh;
    }
    for (const listId of Object.keys(listItemIds)) {
      const prev = old && has(old.listItemIds, listId) ? old.listItemIds[listId] : undefined;
      if (prev && sameArray(prev, listItemIds[listId])) listItemIds[listId] = prev as string[];
    }

    let activeNoteCount = 0;
    const pinned: string[] = [];
    for (const id of Object.keys(data.notes)) {
      const n = data.notes[id];
      this.notePos.set(id, this.nextPos++);
      if (!live(n)) continue;
      activeNoteCount++;
      if (n.pinned) pinned.push(id);
    }

    const keep = <T>(prev: readonly T[] | undefined, next: readonly T[]) => (prev && sameArray(prev, next) ? prev : next);
    const rev = old ? old.rev : { folders: 0, lists: 0, items: 0, notes: 0 };
    this.current = {
      activeLists: keep(old?.activeLists, sortedActive(data.lists)),
      activeFolders: keep(old?.activeFolders, sortedActive(data.folders)),
      openCount,
      listItemIds,
      days,
      activeNoteCount,
      pinnedNoteIds: keep(old?.pinnedNoteIds, pinned),
      rev: { folders: rev.folders + 1, lists: rev.lists + 1, items: rev.items + 1, notes: rev.notes + 1 },
    };
    return this.current;
  }

  /** One record of `coll` was added, replaced or removed; `data` already holds the new state. */
  apply(coll: CollectionName, id: string, prev: unknown, data: AppData): DataIndex {
    const idx: Mutable<DataIndex> = { ...this.current, rev: { ...this.current.rev, [coll]: this.current.rev[coll] + 1 } };
    if (coll === "items") this.applyItem(idx, id, has(data.items, id) ? data.items[id] : undefined, data.lists);
    else if (coll === "notes") this.applyNote(idx, id, prev as Note | undefined, has(data.notes, id) ? data.notes[id] : undefined);
    else if (coll === "folders") idx.activeFolders = sortedActive(data.folders);
    else {
      idx.activeLists = sortedActive(data.lists);
      // The list's type and deletion decide whether its items count and as what.
      for (const itemId of this.membersOf(id)) this.applyItem(idx, itemId, data.items[itemId], data.lists);
    }
    this.current = idx;
    return idx;
  }

  private membersOf(listId: string): ReadonlySet<string> {
    if (this.members === null) {
      this.members = new Map();
      for (const [id, f] of this.facts) this.member(this.members, f.listId).add(id);
    }
    return this.members.get(listId) ?? NO_MEMBERS;
  }

  private member(members: Map<string, Set<string>>, listId: string): Set<string> {
    let s = members.get(listId);
    if (!s) members.set(listId, (s = new Set()));
    return s;
  }

  private applyItem(idx: Mutable<DataIndex>, id: string, item: Item | undefined, lists: Record<string, List>): void {
    const old = this.facts.get(id);
    if (item && !this.itemPos.has(id)) this.itemPos.set(id, this.nextPos++);
    const next = item ? factsOf(item, lists) : undefined;

    const oldOpen = old && old.live && !old.done ? old.listId : null;
    const newOpen = next && next.live && !next.done ? next.listId : null;
    if (oldOpen !== newOpen) {
      const counts = keyedMap(idx.openCount);
      if (oldOpen !== null) {
        if (counts[oldOpen] > 1) counts[oldOpen]--;
        else delete counts[oldOpen];
      }
      if (newOpen !== null) counts[newOpen] = (counts[newOpen] ?? 0) + 1;
      idx.openCount = counts;
    }

    const oldList = old && old.live ? old.listId : null;
    const newList = next && next.live ? next.listId : null;
    if (oldList !== newList) {
      const ids = keyedMap(idx.listItemIds);
      if (oldList !== null) this.setOrDrop(ids, oldList, this.without(ids[oldList] ?? NO_IDS, id, (x) => x));
      if (newList !== null) ids[newList] = this.withInserted(ids[newList] ?? NO_IDS, id, id, (x) => x);
      idx.listItemIds = ids;
    }

    const oldDay = old && old.active ? old.due : null;
    const newDay = next && next.active ? next.due : null;
    if (oldDay !== null || newDay !== null) {
      const days = keyedMap(idx.days);
      if (oldDay !== null && oldDay !== newDay) {
        const items = this.without(days[oldDay]?.items ?? [], id, (x) => x.id);
        if (items.length === 0) delete days[oldDay];
        else days[oldDay] = this.figures(items);
      }
      if (newDay !== null) {
        const base = oldDay === newDay ? this.without(days[newDay]?.items ?? [], id, (x) => x.id) : days[newDay]?.items ?? [];
        // The facts must be current before the day's figures are counted.
        this.facts.set(id, next!);
        days[newDay] = this.figures(this.withInserted(base, id, item!, (x) => x.id));
      }
      idx.days = days;
    }

    const members = this.members;
    if (members && old && (!next || old.listId !== next.listId)) members.get(old.listId)?.delete(id);
    if (next) {
      if (members) this.member(members, next.listId).add(id);
      this.facts.set(id, next);
    } else {
      this.facts.delete(id);
      this.itemPos.delete(id);
    }
  }

  private applyNote(idx: Mutable<DataIndex>, id: string, prev: Note | undefined, next: Note | undefined): void {
    if (next && !this.notePos.has(id)) this.notePos.set(id, this.nextPos++);
    const wasLive = prev !== undefined && live(prev);
    const isLive = next !== undefined && live(next);
    idx.activeNoteCount += (isLive ? 1 : 0) - (wasLive ? 1 : 0);
    const wasPinned = wasLive && prev!.pinned === true;
    const isPinned = isLive && next!.pinned === true;
    if (wasPinned !== isPinned) {
      idx.pinnedNoteIds = isPinned
        ? this.withInserted(idx.pinnedNoteIds, id, id, (x) => x, this.notePos)
        : this.without(idx.pinnedNoteIds, id, (x) => x, this.notePos);
    }
    if (!next) this.notePos.delete(id);
  }

  private figures(items: readonly Item[]): DayFigures {
    let done = 0;
    let openTasks = 0;
    for (const it of items) {
      const f = this.facts.get(it.id)!;
      if (f.done) done++;
      else if (f.tasky) openTasks++;
    }
    return { items, total: items.length, done, openTasks };
  }

  // Position in the document of an entry, for keeping arrays in the document's order.
  private posOf(id: string, positions: Map<string, number>): number {
    return positions.get(id) ?? Number.MAX_SAFE_INTEGER;
  }

  private search<T>(arr: readonly T[], pos: number, key: (x: T) => string, positions: Map<string, number>): number {
    let lo = 0;
    let hi = arr.length;
    while (lo < hi) {
      const mid = (lo + hi) >>> 1;
      if (this.posOf(key(arr[mid]), positions) < pos) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  }

  private without<T>(arr: readonly T[], id: string, key: (x: T) => string, positions = this.itemPos): T[] {
    const at = this.search(arr, this.posOf(id, positions), key, positions);
    if (at < arr.length && key(arr[at]) === id) return [...arr.slice(0, at), ...arr.slice(at + 1)];
    return arr.filter((x) => key(x) !== id);
  }

  private withInserted<T>(arr: readonly T[], id: string, value: T, key: (x: T) => string, positions = this.itemPos): T[] {
    const at = this.search(arr, this.posOf(id, positions), key, positions);
    return [...arr.slice(0, at), value, ...arr.slice(at)];
  }

  private setOrDrop(ids: Record<string, readonly string[]>, listId: string, next: readonly string[]): void {
    if (next.length === 0) delete ids[listId];
    else ids[listId] = next;
  }
}

type Mutable<T> = { -readonly [K in keyof T]: T[K] };
