// The search palette's box, drawn in the panel and in the popup window: a search field, the
// matching rows under group headings and a foot of key hints. Choosing a row answers its key; the
// caller keeps the query and the selection.
import { Fragment, useEffect, useRef } from "react";
import type { KeyboardEvent } from "react";
import type { PaletteRow } from "../../data/floatingMessages";
import { paletteKey } from "../../ui/paletteKeys";
import { Icon } from "../icons/Icon";

export interface PaletteBoxProps {
  /** Extra classes beside "palette". */
  className: string;
  rows: readonly PaletteRow[];
  query: string;
  /** The highlighted row, -1 with no rows. */
  current: number;
  onQuery: (q: string) => void;
  onSelect: (index: number) => void;
  onChoose: (key: string) => void;
  /** Focus the search field when the box appears. */
  autoFocus?: boolean;
  /** Enter with no row to choose; without it such an Enter does nothing. */
  onChooseNothing?: () => void;
  /** Set while the rows shown are not yet those of the query: Enter calls it instead of choosing. */
  onEnterEarly?: () => void;
}

export function PaletteBox(props: PaletteBoxProps) {
  const { className, rows, query, current, onQuery, onSelect, onChoose, autoFocus, onChooseNothing, onEnterEarly } = props;
  const list = useRef<HTMLDivElement>(null);

  useEffect(() => {
    list.current?.querySelector('[aria-selected="true"]')?.scrollIntoView({ block: "nearest" });
  }, [current]);

  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === "Enter" && onEnterEarly) {
      e.preventDefault();
      onEnterEarly();
      return;
    }
    const step = paletteKey(e.key, current, rows.length);
    if (!step) {
      if (e.key === "Enter" && onChooseNothing) {
        e.preventDefault();
        onChooseNothing();
      }
      return;
    }
    e.preventDefault();
    if (step.type === "move") onSelect(step.index);
    else onChoose(rows[step.index].key);
  };

  return (
    <div className={`palette ${className}`} role="dialog" aria-label="Buscar">
      <div className="pal-in">
        <Icon name="search" size={19} />
        <input
          type="text"
          value={query}
          placeholder="Buscar notas, tareas, listas o acciones"
          aria-label="Buscar"
          autoComplete="off"
          autoFocus={autoFocus}
          spellCheck={false}
          onChange={(e) => onQuery(e.target.value)}
          onKeyDown={onKeyDown}
        />
        <kbd>Esc</kbd>
      </div>
      <div ref={list} className="pal-list" role="listbox">
        {rows.length === 0 && <div className="empty">Sin resultados</div>}
        {rows.map((r, i) => (
          <Fragment key={r.key}>
            {(i === 0 || rows[i - 1].g !== r.g) && <div className="pal-g">{r.g}</div>}
            <button
              type="button"
              className="pal-it"
              role="option"
              aria-selected={i === current}
              onMouseMove={() => {
                if (i !== current) onSelect(i);
              }}
              onClick={() => onChoose(r.key)}
            >
              <Icon name={r.icon} size={17} />
              <span>{r.l}</span>
              <small>{r.sub}</small>
            </button>
          </Fragment>
        ))}
      </div>
      <div className="pal-foot">
        <span><kbd>↑</kbd><kbd>↓</kbd> moverte</span>
        <span><kbd>Enter</kbd> abrir</span>
        <span><kbd>Esc</kbd> cerrar</span>
      </div>
    </div>
  );
}
