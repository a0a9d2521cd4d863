// The formatting bar's link form: one address field, "Aplicar" and "Cancelar". Its text is owned by
// the bar; the form reports the text's changes, the submit and the cancel.
import type { FormEvent, KeyboardEvent } from "react";

export interface LinkFormProps {
  text: string;
  onText: (text: string) => void;
  onApply: () => void;
  onCancel: () => void;
}

export function LinkForm({ text, onText, onApply, onCancel }: LinkFormProps) {
  const submit = (e: FormEvent) => {
    e.preventDefault();
    onApply();
  };
  const key = (e: KeyboardEvent) => {
    if (e.key !== "Escape") return;
    // Escape closes only the form, not the view around it.
    e.preventDefault();
    e.stopPropagation();
    onCancel();
  };
  return (
    <form className="link-form" onSubmit={submit}>
      <input
        type="text"
        inputMode="url"
        autoFocus
        placeholder="https://"
        aria-label="Dirección del enlace"
        value={text}
        onChange={(e) => onText(e.target.value)}
        onKeyDown={key}
      />
      <button type="submit" className="btn sm primary">
        Aplicar
      </button>
      <button type="button" className="btn sm ghost" onClick={onCancel}>
        Cancelar
      </button>
    </form>
  );
}
