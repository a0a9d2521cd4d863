// The one-line add form at the end of a list's section or board column. A blank text is refused
// by the store and stays in the field; an added item clears it, and the keyboard stays in the field
// even when the item makes the view draw it anew.
import { useRef, useState } from "react";
import type { FormEvent } from "react";
import type { StatusKey } from "../../data/constants";
import { useStore } from "../../store";
import { useFocusHandoff } from "../../ui/focusHandoff";
import { Icon } from "../icons/Icon";

export interface AddItemFieldProps {
  listId: string;
  status: StatusKey;
  /** The singular noun of the list's type ("tarea", "cobro"…). */
  noun: string;
  /** Full width, text to the left (inside an empty state). */
  full?: boolean;
}

export function AddItemField({ listId, status, noun, full }: AddItemFieldProps) {
  const [text, setText] = useState("");
  const field = useRef<HTMLInputElement>(null);
  // The first item added in an empty list draws the list in place of the empty state, with an add
  // field of its own: the keyboard goes along to it.
  useFocusHandoff(`${listId}:${status}`, field);
  const submit = (e: FormEvent) => {
    e.preventDefault();
    const added = useStore.getState().addItem(listId, text, status === "todo" ? undefined : { status });
    if (added) setText("");
  };
  return (
    <form className={full ? "add-row full" : "add-row"} onSubmit={submit}>
      <span>
        <Icon name="plus" size={16} />
      </span>
      <input ref={field} value={text} placeholder={`Agregar ${noun}…`} aria-label={`Agregar ${noun}`} onChange={(e) => setText(e.target.value)} />
    </form>
  );
}
