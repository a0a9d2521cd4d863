// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { QuickOpenPayload } from "../../data/floatingMessages";
import { QuickCapture } from "./QuickCapture";

afterEach(cleanup);

const lists = [{ id: "l1", name: "Tareas" }, { id: "l2", name: "Trabajo" }];

function open(initial: QuickOpenPayload = { lists, listId: "l1", shortcut: "Ctrl+Alt+N" }) {
  const onDone = vi.fn();
  render(<QuickCapture initial={initial} onDone={onDone} />);
  return { onDone, field: screen.getByRole("textbox", { name: "Captura rápida" }) };
}

describe("quick capture inside the panel page", () => {
  it("opens focused in the task mode and hands Enter's trimmed text and chosen list to onDone", () => {
    const { onDone, field } = open();
    expect(document.activeElement).toBe(field);
    expect(field.getAttribute("placeholder")).toBe("¿Qué tenés que hacer?");
    fireEvent.change(screen.getByRole("combobox", { name: "Lista" }), { target: { value: "l2" } });
    fireEvent.change(field, { target: { value: "  llamar a Juan  " } });
    fireEvent.keyDown(field, { key: "Enter" });
    expect(onDone).toHaveBeenCalledWith({ kind: "task", text: "llamar a Juan", listId: "l2" });
  });

  it("Enter on blank text does nothing; Escape closes with nothing", () => {
    const { onDone, field } = open();
    fireEvent.change(field, { target: { value: "   " } });
    fireEvent.keyDown(field, { key: "Enter" });
    expect(onDone).not.toHaveBeenCalled();
    fireEvent.keyDown(field, { key: "Escape" });
    expect(onDone).toHaveBeenCalledWith(null);
  });

  it("starts as a task even without lists, shows no list selector, and switches to a note", () => {
    const { onDone, field } = open({ lists: [], listId: null, shortcut: "Ctrl+Shift+Q" });
    expect(screen.queryByRole("combobox", { name: "Lista" })).toBeNull();
    expect(screen.getByText("Se abre con Ctrl + Shift + Q desde cualquier app")).toBeTruthy();
    fireEvent.click(screen.getByRole("radio", { name: /Nota/ }));
    expect(field.getAttribute("placeholder")).toBe("Escribí una nota rápida");
    fireEvent.change(field, { target: { value: "idea" } });
    fireEvent.keyDown(field, { key: "Enter" });
    expect(onDone).toHaveBeenCalledWith({ kind: "note", text: "idea", listId: null });
  });

  it("a click on the mode or the list gives the keyboard back to the text field; Escape closes from any control", () => {
    const { onDone, field } = open();
    const note = screen.getByRole("radio", { name: /Nota/ });
    note.focus();
    fireEvent.click(note);
    expect(document.activeElement).toBe(field);
    fireEvent.click(screen.getByRole("radio", { name: /Tarea/ }));
    const list = () => screen.getByRole("combobox", { name: "Lista" });
    const before = list();
    before.focus();
    vi.useFakeTimers();
    fireEvent.change(before, { target: { value: "l2" } });
    act(() => void vi.runAllTimers());
    vi.useRealTimers();
    expect(document.activeElement).toBe(field);
    // The picker is drawn afresh, showing the choice, so nothing of its focus is left on screen.
    expect(list()).not.toBe(before);
    expect((list() as HTMLSelectElement).value).toBe("l2");
    list().focus();
    fireEvent.keyDown(list(), { key: "Escape" });
    expect(onDone).toHaveBeenCalledWith(null);
  });
});
