// The popup window's page: the search palette, the account and add menus, the update offer and
// the notices that answer a check, drawn from what the panel sends in "popup-open". It places its
// window around the content (`show_popup`, 22 px of transparent margin on every side), follows the
// content's size afterwards (`resize_popup`, never for menus, which stay where they were anchored),
// tells the panel whether the showing worked ("popup-shown"), answers it with "popup-action" or
// "update-choice", and hides itself (`hide_popup`).
import { useEffect, useLayoutEffect, useMemo, useReducer, useRef } from "react";
import type { MouseEvent } from "react";
import { emit, invoke } from "../../bridge";
import { CMD, EV } from "../../data/floatingMessages";
import type { PaletteRow, PopupPayload } from "../../data/floatingMessages";
import { readPopupPayload, readUpdateProgress } from "../../data/floatingPayloads";
import "../../styles/index.css";
import { filterPaletteEntries } from "../../ui/paletteFilter";
import { highlighted } from "../../ui/paletteKeys";
import { AccountMenuRows, AddMenuRows } from "../../views/menus/MenuRows";
import { PaletteBox } from "../../views/palette/PaletteBox";
import { emitQuietly, invokeQuietly, setRootMode, useHostEvents } from "../floating/useHostEvents";
import { sizeKey, useResized } from "../floating/useResized";
import {
  escapeAction, idle, isBusy, isOffer, popupReducer, popupReq, popupSize,
} from "./popupState";
import { UpdateDialog } from "./UpdateDialog";

const NO_ROWS: PaletteRow[] = [];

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
  const { payload, query, progress, checking, shown } = state;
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
    [EV.updateProgress]: (raw) => {
      const u = readUpdateProgress(raw);
      if (u) dispatch({ type: "progress", progress: u });
    },
  });

  const rows = useMemo(
    () => (payload?.kind === "palette" ? filterPaletteEntries(payload.entries, query) : NO_ROWS),
    [payload, query],
  );
  const highlight = highlighted(state.selected, rows.length);
  const busy = isBusy(payload, progress);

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
          onQuery={(q) => dispatch({ type: "query", query: q })} onSelect={(i) => dispatch({ type: "select", index: i })} />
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
