// The search palette as the popup window draws it: a search field, the matching rows under group
// headings and a foot of key hints. The rows come from the panel; choosing one answers its key.
import { Fragment, useEffect, useRef } from "react";
import type { KeyboardEvent } from "react";
import type { PaletteRow } from "../../data/floatingMessages";
import { Icon } from "../../views/icons/Icon";
import { paletteKey } from "./popupState";

export interface PopupPaletteProps {
  rows: readonly PaletteRow[];
  query: string;
  /** The highlighted row, -1 with no rows. */
  current: number;
  onQuery: (q: string) => void;
  onSelect: (index: number) => void;
  onChoose: (key: string) => void;
}

export function PopupPalette({ rows, query, current, onQuery, onSelect, onChoose }: PopupPaletteProps) {
  const list = useRef<HTMLDivElement>(null);

  useEffect(() => {
    list.current?.querySelector('[aria-selected="true"]')?.scrollIntoView({ block: "nearest" });
  }, [current]);

  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    const step = paletteKey(e.key, current, rows.length);
    if (!step) return;
    e.preventDefault();
    if (step.type === "move") onSelect(step.index);
    else onChoose(rows[step.index].key);
  };

  return (
    <div className="palette fl-palette" role="dialog" aria-label="Buscar">
      <div className="pal-in">
        <Icon name="search" size={19} />
        <input
          type="text"
          value={query}
          placeholder="Buscar notas, tareas, listas o acciones"
          aria-label="Buscar"
          autoComplete="off"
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
