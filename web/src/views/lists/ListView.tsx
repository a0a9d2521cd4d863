// One list: its header with the view switch and options, the summary tiles, the filter chips, then
// the sections of list mode or the status board (the open item's sheet is drawn over it by the
// detail router). The list's item records are selected as one array that keeps its identity while
// none of them changed, and everything shown is derived from that array, so an edit elsewhere in
// the document costs nothing here and an edit of one item redraws its row and the counts. Long runs
// of rows and cards draw as they are scrolled to (LazyRun); the item opened from elsewhere (the
// palette, a row of another view) is drawn wherever it sits and scrolled into view.
import { useEffect, useMemo, useRef } from "react";
import type { MouseEvent, RefObject } from "react";
import { useShallow } from "zustand/react/shallow";
import { TYPES } from "../../data/constants";
import { dayKey } from "../../data/dates";
import type { Item, List } from "../../data/records";
import { selectList, selectListItemIds, useStore } from "../../store";
import type { AppStore, ListMode } from "../../store";
import { DetailHeader } from "../../ui/DetailHeader";
import { EmptyState } from "../../ui/EmptyState";
import { ListChip } from "../../ui/ListChip";
import { Segmented } from "../../ui/Segmented";
import { openPopover } from "../../ui/shell";
import { Icon } from "../icons/Icon";
import { ItemRows, ROWS_AT_ONCE } from "../items/ItemRows";
import { FilterChips } from "../items/FilterChips";
import { Section } from "../items/Section";
import { AddItemField } from "./AddItemField";
import { StatusBoard } from "./StatusBoard";
import { LIST_FILTERS, boardColumns, listSections, listTiles } from "./listFigures";

const MODES = [
  { v: "list" as ListMode, l: "", i: "list", label: "Vista de lista" },
  { v: "board" as ListMode, l: "", i: "kanban", label: "Vista de tablero" },
];

/** The list's item records (not deleted), in the document's order. */
function listItems(s: AppStore, listId: string): Item[] {
  const items = s.data.items;
  return selectListItemIds(s, listId).map((id) => items[id]);
}

function eyebrowOf(list: List): string {
  const t = TYPES[list.type] ?? TYPES.personalizada;
  return list.name === t.name ? t.desc : `${t.name} · ${t.desc}`;
}

function Header({ list, mode }: { list: List; mode: ListMode }) {
  const more = (e: MouseEvent<HTMLButtonElement>) => openPopover("listMore", e.currentTarget, list.id);
  return (
    <DetailHeader
      title={list.name}
      lead={<ListChip color={list.color} icon={list.icon} size={19} />}
      eyebrow={eyebrowOf(list)}
      onClose={() => useStore.getState().closeDetail()}
      actions={
        <>
          <Segmented label="Vista" options={MODES} value={mode} onChange={(m) => useStore.getState().setListMode(list.id, m)} />
          <button type="button" className="icon-btn" aria-label="Opciones de la lista" onClick={more}>
            <Icon name="more" />
          </button>
        </>
      }
    />
  );
}

function Tiles({ list, items, today }: { list: List; items: readonly Item[]; today: string }) {
  const tiles = useMemo(() => listTiles(list.type, items, today), [list.type, items, today]);
  if (tiles.length === 0) return null;
  return (
    <div className="tiles">
      {tiles.map((t) => (
        <div key={t.label} className="tile">
          <small>{t.label}</small>
          <b className={t.tone}>{t.value}</b>
        </div>
      ))}
    </div>
  );
}

function Sections({ list, items, noun, today, open }: BodyProps) {
  const filter = useStore((s) => s.filter);
  const sections = useMemo(() => listSections(list.type, items, filter, today), [list.type, items, filter, today]);
  // The sections stack: together they draw one screenful at opening, and a section below a long
  // one waits until it is scrolled to.
  let above = 0;
  return (
    <>
      {sections.map((sec) => {
        const atOnce = Math.max(0, ROWS_AT_ONCE - above);
        above += sec.items.length;
        return (
          <Section key={sec.key} title={sec.title} count={sec.items.length}>
            <ItemRows items={sec.items} reach={open} atOnce={atOnce} />
            {sec.add && <AddItemField listId={list.id} status={sec.add} noun={noun} />}
          </Section>
        );
      })}
    </>
  );
}

interface BodyProps {
  list: List;
  items: readonly Item[];
  noun: string;
  today: string;
  /** The id of the item whose sheet is open. */
  open: string | null;
}

function Board({ list, items, noun, today, open }: BodyProps) {
  const filter = useStore((s) => s.filter);
  const columns = useMemo(() => boardColumns(list.type, items, filter, today), [list.type, items, filter, today]);
  return <StatusBoard list={list} noun={noun} columns={columns} open={open} />;
}

/** Brings the open item's row or card into view once it is drawn (it may sit deep in the list). */
function useOpenItemInView(body: RefObject<HTMLDivElement>, open: string | null): void {
  useEffect(() => {
    if (open === null) return;
    const el = body.current?.querySelector(`[data-item=${JSON.stringify(open)}]`);
    el?.scrollIntoView?.({ block: "nearest" });
  }, [body, open]);
}

function ListBody({ list }: { list: List }) {
  const items = useStore(useShallow((s) => listItems(s, list.id)));
  const mode = useStore((s) => s.listMode[list.id] ?? "list");
  const filter = useStore((s) => s.filter);
  const open = useStore((s) => s.taskOpen);
  const body = useRef<HTMLDivElement>(null);
  useOpenItemInView(body, open);
  const noun = (TYPES[list.type] ?? TYPES.personalizada).noun;
  const today = dayKey();

  let content;
  if (mode === "board") content = <Board list={list} items={items} noun={noun} today={today} open={open} />;
  else if (items.length === 0) {
    content = (
      <EmptyState title="Esta lista está vacía" text={`Agregá tu primer ${noun}.`}>
        <AddItemField listId={list.id} status="todo" noun={noun} full />
      </EmptyState>
    );
  } else content = <Sections list={list} items={items} noun={noun} today={today} open={open} />;

  return (
    <>
      <Header list={list} mode={mode} />
      <div ref={body} className="d-body">
        <Tiles list={list} items={items} today={today} />
        <FilterChips label="Filtro" options={LIST_FILTERS} value={filter} onChange={(k) => useStore.getState().setFilter(k)} />
        {content}
      </div>
    </>
  );
}

export function ListView({ id }: { id: string }) {
  const list = useStore((s) => selectList(s, id));
  if (!list || list.deleted) return null;
  return <ListBody list={list} />;
}
