// Board mode: a column per status with the list's cards, moved between columns by the browser's
// own drag and drop. Only a card of this board can be dropped, and the drop writes the id the
// board remembered at drag start (never the drag data, which any page could supply). A column
// takes the drop wherever it is let go, its cards and add field included: it accepts both the
// drag's entering of each of its elements and the moves over them, because WebKit answers the
// first motion over a new element with the entering alone, and a hand that lets go right after
// crossing onto a card would otherwise be refused. The drag
// state lives here only while a drag is under way. A long column draws its cards as they are
// scrolled to (LazyRun).
import { memo, useCallback, useState } from "react";
import type { DragEvent } from "react";
import type { StatusKey } from "../../data/constants";
import type { Item, List } from "../../data/records";
import { useStore } from "../../store";
import { ItemAmount, ItemMeta } from "../items/ItemMeta";
import { LazyRun } from "../items/LazyRun";
import { AddItemField } from "./AddItemField";
import type { BoardColumn } from "./listFigures";

interface CardProps {
  it: Item;
  list: List;
  dragging: boolean;
  onDragStart: (id: string) => void;
  onDragEnd: () => void;
}

const Card = memo(function Card({ it, list, dragging, onDragStart, onDragEnd }: CardProps) {
  const start = (e: DragEvent) => {
    e.dataTransfer.effectAllowed = "move";
    e.dataTransfer.setData("text/plain", it.id);
    onDragStart(it.id);
  };
  return (
    <button
      type="button"
      data-item={it.id}
      className={dragging ? "kcard dragging" : "kcard"}
      draggable
      onDragStart={start}
      onDragEnd={onDragEnd}
      onClick={() => useStore.getState().setTaskOpen(it.id)}
    >
      <b>{it.title || "Sin título"}</b>
      <span className="row-meta">
        <ItemMeta it={it} list={list} />
      </span>
      <ItemAmount it={it} list={list} />
    </button>
  );
});

export interface StatusBoardProps {
  list: List;
  noun: string;
  columns: readonly BoardColumn[];
  /** The id of the item whose sheet is open: its card is drawn wherever it sits. */
  open?: string | null;
}

/** A card's least height with the gap below it, for the placeholder of cards not drawn yet. */
const CARD_PX = 68;
/** A column's first screenful: as tall as the rows a list draws at once (ROWS_AT_ONCE of 44 px). */
const CARDS_AT_ONCE = 20;
const idOf = (it: Item) => it.id;

export function StatusBoard({ list, noun, columns, open = null }: StatusBoardProps) {
  const [dragged, setDragged] = useState<string | null>(null);
  const [target, setTarget] = useState<StatusKey | null>(null);
  const end = useCallback(() => {
    setDragged(null);
    setTarget(null);
  }, []);

  const over = (key: StatusKey) => (e: DragEvent) => {
    if (dragged === null) return;
    e.preventDefault();
    e.dataTransfer.dropEffect = "move";
    setTarget(key);
  };
  const leave = (key: StatusKey) => () => {
    if (target === key) setTarget(null);
  };
  const drop = (key: StatusKey) => (e: DragEvent) => {
    e.preventDefault();
    if (dragged !== null) useStore.getState().updateItem(dragged, { status: key, done: key === "done" });
    end();
  };

  return (
    <div className="board">
      {columns.map((c) => (
        <div
          key={c.key}
          className={target === c.key ? "col drop" : "col"}
          onDragEnter={over(c.key)}
          onDragOver={over(c.key)}
          onDragLeave={leave(c.key)}
          onDrop={drop(c.key)}
        >
          <div className="col-h">
            <span>{c.title}</span>
            <span className="count">{c.items.length}</span>
          </div>
          <LazyRun items={c.items} keyOf={idOf} rowPx={CARD_PX} atOnce={CARDS_AT_ONCE} reach={open} render={(it) => <Card it={it} list={list} dragging={it.id === dragged} onDragStart={setDragged} onDragEnd={end} />} />
          <AddItemField listId={list.id} status={c.key} noun={noun} />
        </div>
      ))}
    </div>
  );
}
