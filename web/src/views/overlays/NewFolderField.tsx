// A one-line form that makes a folder: a blank name makes none.
import { useState } from "react";
import type { FormEvent } from "react";
import { useStore } from "../../store";

export function NewFolderField({ onDone }: { onDone: (id?: string) => void }) {
  const [name, setName] = useState("");
  const submit = (e: FormEvent) => {
    e.preventDefault();
    const t = name.trim();
    onDone(t ? useStore.getState().addFolder(t) : undefined);
  };
  return (
    <form className="new-folder" onSubmit={submit}>
      <input type="text" autoFocus autoComplete="off" value={name} placeholder="Nombre de la carpeta" aria-label="Nombre de la carpeta"
        onChange={(e) => setName(e.target.value)} />
      <button type="submit" className="btn sm">Crear</button>
    </form>
  );
}
