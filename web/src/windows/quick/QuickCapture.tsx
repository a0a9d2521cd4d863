// Quick capture: a one-line box that turns text into a task or a note. As the page of the window
// "quick" it waits for "quick-open" (the lists it may save into), answers "quick-capture" and hides
// its window; drawn inside the panel page (outside the program) it gets its lists as `initial` and
// hands the result to `onDone`.
import { useEffect, useRef, useState } from "react";
import type { KeyboardEvent } from "react";
import { emit, hideQuickWindow } from "../../bridge";
import { EV } from "../../data/floatingMessages";
import type { QuickCapturePayload, QuickKind, QuickOpenPayload } from "../../data/floatingMessages";
import { readQuickOpen } from "../../data/floatingPayloads";
import { captureFrom, reopenedDraft, shownListId } from "../../data/quickCapture";
import "../../styles/index.css";
import { Segmented } from "../../ui/Segmented";
import { formatCombo } from "../../ui/text";
import { APP_ICON } from "../../views/icons/icons";
import { setRootMode, useHostEvents } from "../floating/useHostEvents";

const FOCUS_AFTER_OPEN_MS = 30;

const EMPTY: QuickOpenPayload = { lists: [], listId: null, shortcut: "Ctrl+Alt+N" };

const MODES = [
  { v: "task" as const, l: "Tarea", i: "listTodo" },
  { v: "note" as const, l: "Nota", i: "fileText" },
];

export interface QuickCaptureProps {
  /** The in-page variant: the lists to offer. Without it the component is the window's page. */
  initial?: QuickOpenPayload;
  /** The in-page variant: called with the capture, or with null when the box closes empty. */
  onDone?: (capture: QuickCapturePayload | null) => void;
}

export function QuickCapture({ initial, onDone }: QuickCaptureProps) {
  const inPage = initial !== undefined;
  const [payload, setPayload] = useState<QuickOpenPayload>(initial ?? EMPTY);
  const [mode, setMode] = useState<QuickKind>("task");
  const [text, setText] = useState("");
  const [chosen, setChosen] = useState<string | null>(initial?.listId ?? null);
  const [failed, setFailed] = useState(false);
  // Bumped to draw the list picker as a new element (see chooseList and "quick-open").
  const [pickerDrawn, setPickerDrawn] = useState(0);
  const field = useRef<HTMLInputElement>(null);
  const focusTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const awaitingFocus = useRef<(() => void) | null>(null);

  useHostEvents(
    {
      [EV.quickOpen]: (raw) => {
        const p = readQuickOpen(raw);
        if (!p) return;
        if (p.dark !== undefined) setRootMode(p.dark);
        setPayload(p);
        const next = reopenedDraft({ mode, text, chosen }, p.lists, p.listId);
        setChosen(next.chosen);
        setText(next.text);
        setFailed(false);
        setMode(next.mode);
        // A picker that had the focus when the box last hid is not shown drawn as focused.
        setPickerDrawn((n) => n + 1);
        if (focusTimer.current) clearTimeout(focusTimer.current);
        focusTimer.current = setTimeout(() => {
          focusTimer.current = null;
          field.current?.focus();
        }, FOCUS_AFTER_OPEN_MS);
      },
    },
    undefined,
    !inPage,
  );

  useEffect(() => {
    field.current?.focus();
    return () => {
      if (focusTimer.current) clearTimeout(focusTimer.current);
      awaitingFocus.current?.();
    };
  }, []);

  const finish = async (capture: QuickCapturePayload | null) => {
    if (onDone) {
      onDone(capture);
      return;
    }
    if (capture) {
      try {
        await emit(EV.quickCapture, capture);
      } catch (e) {
        // Nothing was stored: the text stays in the open box, and the box says so.
        console.error("No se pudo enviar la captura al panel", e);
        setFailed(true);
        return;
      }
    }
    setText("");
    setFailed(false);
    // A window that fails to hide stays where it is; the program hides it when it loses focus.
    await hideQuickWindow().catch((e: unknown) => console.error("No se pudo ocultar la captura rápida", e));
  };

  // Escape closes from anywhere in the box; Enter saves from the text field only (on a button it
  // presses the button).
  const onBoxKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    if (e.key !== "Escape") return;
    e.preventDefault();
    void finish(null);
  };

  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === "Enter" && !e.nativeEvent.isComposing) {
      e.preventDefault();
      const capture = captureFrom(mode, text, payload.lists, chosen);
      if (capture) void finish(capture);
    }
  };

  // A click on the mode or the list takes the keyboard to that control; what the user types next
  // belongs in the text field.
  const chooseMode = (m: QuickKind) => {
    setMode(m);
    field.current?.focus();
  };
  // The list chosen in the engine's open list: that list holds the keyboard until it has closed and
  // the page has the focus again, and the engine can leave the picker drawn as focused even though
  // the focus has moved on. So once the change has run, and again when the page gets the focus back,
  // the picker is drawn afresh (a new element) and the text field takes the keyboard.
  const chooseList = (picker: HTMLSelectElement) => {
    setChosen(picker.value);
    const settle = () => {
      setPickerDrawn((n) => n + 1);
      field.current?.focus();
    };
    if (focusTimer.current) clearTimeout(focusTimer.current);
    focusTimer.current = setTimeout(() => {
      focusTimer.current = null;
      settle();
    }, 0);
    awaitingFocus.current?.();
    if (document.hasFocus()) return;
    const onFocus = () => {
      awaitingFocus.current?.();
      settle();
    };
    window.addEventListener("focus", onFocus);
    awaitingFocus.current = () => {
      window.removeEventListener("focus", onFocus);
      awaitingFocus.current = null;
    };
  };

  const showLists = mode === "task" && payload.lists.length > 0;
  return (
    <div className="quick" role="dialog" aria-label="Captura rápida" onKeyDown={onBoxKeyDown}>
      <div className="quick-row">
        <img src={APP_ICON} alt="" />
        <input
          ref={field}
          type="text"
          value={text}
          aria-label="Captura rápida"
          placeholder={mode === "note" ? "Escribí una nota rápida" : "¿Qué tenés que hacer?"}
          autoComplete="off"
          onChange={(e) => setText(e.target.value)}
          onKeyDown={onKeyDown}
        />
        <kbd>Enter</kbd>
      </div>
      <div className="quick-opts">
        <Segmented options={MODES} value={mode} onChange={chooseMode} />
        {showLists && (
          <>
            <span>en</span>
            <select key={pickerDrawn} aria-label="Lista" value={shownListId(payload.lists, chosen) ?? ""} onChange={(e) => chooseList(e.currentTarget)}>
              {payload.lists.map((l) => (
                <option key={l.id} value={l.id}>{l.name}</option>
              ))}
            </select>
          </>
        )}
        {failed ? (
          <span className="quick-hint err" role="alert">No se pudo guardar. Probá de nuevo.</span>
        ) : (
          <span className="quick-hint">Se abre con {formatCombo(payload.shortcut)} desde cualquier app</span>
        )}
      </div>
    </div>
  );
}
