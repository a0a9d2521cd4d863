// The popup window's page: the search palette, the account and add menus, the update offer and
// the notices that answer a check, drawn from what the panel sends in "popup-open". It places its
// window around the content (`show_popup`, 22 px of transparent margin on every side), follows the
// content's size afterwards (`resize_popup`, never for menus, which stay where they were anchored),
// tells the panel whether the showing worked ("popup-shown"), answers it with "popup-action" or
// "update-choice", and hides itself (`hide_popup`). The palette's rows come from the panel: those of
// the blank query with "popup-open", then those of each query typed ("palette-query" answered by
// "palette-rows"); an Enter typed before its rows came chooses once they are here.
import { useEffect, useLayoutEffect, useReducer, useRef } from "react";
import type { MouseEvent } from "react";
import { emit, emitTo, invoke } from "../../bridge";
import { CMD, EV } from "../../data/floatingMessages";
import type { PopupPayload } from "../../data/floatingMessages";
import { readPaletteRows, readPopupPayload, readUpdateProgress } from "../../data/floatingPayloads";
import "../../styles/index.css";
import { highlighted } from "../../ui/paletteKeys";
import { AccountMenuRows, AddMenuRows } from "../../views/menus/MenuRows";
import { PaletteBox } from "../../views/palette/PaletteBox";
import { emitQuietly, invokeQuietly, setRootMode, useHostEvents } from "../floating/useHostEvents";
import { sizeKey, useResized } from "../floating/useResized";
import {
  awaitingRows, escapeAction, idle, isBusy, isOffer, popupReducer, popupReq, popupSize,
} from "./popupState";
import { UpdateDialog } from "./UpdateDialog";

/** The panel's view, which answers the palette's queries. */
const PANEL_VIEW = "main";

function close(): void {
  invokeQuietly(CMD.hidePopup);
}

// What takes the keyboard once the window is shown: the search field, else the primary button.
function focusFirst(box: HTMLElement): void {
  const target = box.querySelector<HTMLElement>(".pal-in input") ?? box.querySelector<HTMLElement>(".upd-foot .btn.primary");
  target?.focus();
}

export function PopupWindow() {
  const [state, dispatch] = useReducer(popupReducer, idle);
  const { payload, query, rows, progress, checking, shown } = state;
  const box = useRef<HTMLDivElement>(null);
  const sent = useRef("");
  const latest = useRef<PopupPayload | null>(null);
  latest.current = payload;

  useHostEvents({
    [EV.popupOpen]: (raw) => {
      const p = readPopupPayload(raw);
      if (!p) {
        close();
        return;
      }
      setRootMode(p.dark);
      dispatch({ type: "open", payload: p });
    },
    [EV.popupClosed]: () => dispatch({ type: "closed" }),
    [EV.paletteRows]: (raw) => {
      const r = readPaletteRows(raw);
      if (r) dispatch({ type: "rows", rows: r });
    },
    [EV.updateProgress]: (raw) => {
      const u = readUpdateProgress(raw);
      if (u) dispatch({ type: "progress", progress: u });
    },
  });

  const highlight = highlighted(state.selected, rows.length);
  const busy = isBusy(payload, progress);
  const awaiting = awaitingRows(state);

  // Placing: once per payload, around the content as first laid out.
  useLayoutEffect(() => {
    const el = box.current;
    if (!payload || !el) return;
    const req = popupReq(payload, el.getBoundingClientRect());
    sent.current = sizeKey(req);
    invoke(CMD.showPopup, { req }).then(
      () => {
        if (latest.current !== payload) return;
        dispatch({ type: "shown", payload });
        emitQuietly(EV.popupShown, true);
        // The content may have changed size while the window was being placed.
        const now = popupSize(el.getBoundingClientRect());
        if (payload.kind !== "menu" && sizeKey(now) !== sent.current) {
          sent.current = sizeKey(now);
          invokeQuietly(CMD.resizePopup, now);
        }
        focusFirst(el);
      },
      (e: unknown) => {
        console.error("No se pudo mostrar la ventana flotante", e);
        // The panel counts the popup as open until it hears how the showing went.
        if (latest.current === payload) emitQuietly(EV.popupShown, false);
      },
    );
  }, [payload]);

  // Resizing: a shown palette or dialog follows its content (rows filtered, progress shown).
  useResized(box, payload, (rect) => {
    if (!shown || !payload || payload.kind === "menu") return;
    const size = popupSize(rect);
    if (sizeKey(size) === sent.current) return;
    sent.current = sizeKey(size);
    invokeQuietly(CMD.resizePopup, size);
  });

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== "Escape") return;
      const what = escapeAction(latest.current, progress);
      if (what === null) return;
      // A key the page leaves unhandled goes back to the toolkit, which drops it once the window
      // has hidden; the web view then passes the next key of the next showing on as well.
      e.preventDefault();
      if (what === "later") later();
      else close();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [progress]);

  const choose = (key: string) => {
    emit(EV.popupAction, key).catch(() => {}).finally(close);
  };
  const search = (q: string) => {
    dispatch({ type: "query", query: q });
    emitTo(PANEL_VIEW, EV.paletteQuery, q).catch((e: unknown) => console.error("No se pudo buscar", e));
  };

  // An Enter that came before its rows chooses the highlighted row of the answer (nothing when
  // the answer has no rows).
  const enterLater = state.enterLater && !awaiting;
  useEffect(() => {
    if (!enterLater) return;
    dispatch({ type: "enterLater", on: false });
    if (highlight >= 0) choose(rows[highlight].key);
  });
  const later = () => {
    emit(EV.updateChoice, "later").catch(() => {}).finally(close);
  };
  const now = () => {
    dispatch({ type: "progress", progress: { phase: "downloading", progress: 0 } });
    emit(EV.updateChoice, "now").catch(() => {});
  };
  const check = () => {
    dispatch({ type: "checking", on: true });
    emit(EV.updateChoice, "check").catch(() => dispatch({ type: "checking", on: false }));
  };

  // A press on the transparent margin (the root itself) closes everything but the offer.
  const onRootPress = (e: MouseEvent<HTMLDivElement>) => {
    if (e.target === e.currentTarget && !isOffer(payload)) close();
  };

  if (!payload) return null;
  let content;
  switch (payload.kind) {
    case "palette":
      content = (
        <PaletteBox className="fl-palette" rows={rows} query={query} current={highlight} onChoose={choose}
          onQuery={search} onSelect={(i) => dispatch({ type: "select", index: i })}
          onEnterEarly={awaiting ? () => dispatch({ type: "enterLater", on: true }) : undefined} />
      );
      break;
    case "menu":
      content = (
        <div className="pop fl-menu" role="menu">
          {payload.menu === "account"
            ? <AccountMenuRows account={payload.account} onChoose={choose} />
            : <AddMenuRows quick={payload.quick} onChoose={choose} />}
        </div>
      );
      break;
    case "update":
      content = (
        <UpdateDialog payload={payload} progress={progress} checking={checking} busy={busy} onClose={close} onLater={later}
          onNow={now} onCheck={check} />
      );
      break;
  }
  return (
    <div className="fl-root" onMouseDown={onRootPress}>
      <div ref={box} className="fl-box">
        {content}
      </div>
    </div>
  );
}
