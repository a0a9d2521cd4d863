// The modal that makes a new list or edits one: suggestions, name, type, icon, colour, folder and
// a preview. Every edit is a patch of the store's `modal`; the rules are in listModalRules.ts.
import type { CSSProperties } from "react";
import { colorVars, COLORS, LIST_ICONS, TYPES } from "../../data/constants";
import type { ListType } from "../../data/constants";
import { selectActiveFolders, selectActiveLists, useStore } from "../../store";
import type { ListModal as ListModalState } from "../../store";
import { ListChip } from "../../ui/ListChip";
import { Icon } from "../icons/Icon";
import { namePatch, saveListModal, suggestedTypes, suggestionPatch, typePatch } from "./listModalRules";
import { ModalFrame } from "./ModalFrame";
import { NewFolderField } from "./NewFolderField";

const TYPE_KEYS = Object.keys(TYPES) as ListType[];
const COLOR_KEYS = Object.keys(COLORS);

const st = () => useStore.getState();
const patch = (p: Parameters<ReturnType<typeof st>["patchListModal"]>[0]) => st().patchListModal(p);

function Suggestions() {
  const lists = useStore(selectActiveLists);
  const types = suggestedTypes(lists);
  if (types.length === 0) return null;
  return (
    <>
      <span className="flabel">Sugerencias</span>
      <div className="sugs">
        {types.map((t) => (
          <button key={t} type="button" className="chip" style={colorVars(TYPES[t].color) as CSSProperties}
            onClick={() => patch(suggestionPatch(t))}>
            <Icon name={TYPES[t].icon} size={14} />
            {TYPES[t].name}
          </button>
        ))}
      </div>
    </>
  );
}

function TypeGrid({ m }: { m: ListModalState }) {
  return (
    <div className="type-grid" role="radiogroup" aria-label="Tipo de lista">
      {TYPE_KEYS.map((t) => (
        <button key={t} type="button" className="type-btn" role="radio" aria-checked={m.ltype === t}
          onClick={() => patch(typePatch(m, t))}>
          <ListChip color={TYPES[t].color} icon={TYPES[t].icon} />
          <b>{TYPES[t].name}</b>
          <small>{TYPES[t].desc}</small>
        </button>
      ))}
    </div>
  );
}

function IconGrid({ m }: { m: ListModalState }) {
  return (
    <div className="icon-grid" role="radiogroup" aria-label="Ícono" style={colorVars(m.color) as CSSProperties}>
      {LIST_ICONS.map((name) => (
        <button key={name} type="button" role="radio" aria-checked={m.icon === name} aria-label={`Ícono ${name}`}
          onClick={() => patch({ icon: name, iconSet: true })}>
          <Icon name={name} size={18} />
        </button>
      ))}
    </div>
  );
}

function ColorRow({ m }: { m: ListModalState }) {
  return (
    <div className="colors" role="radiogroup" aria-label="Color">
      {COLOR_KEYS.map((key) => (
        <button key={key} type="button" role="radio" aria-checked={m.color === key} aria-label={`Color ${key}`}
          style={{ "--c": COLORS[key as keyof typeof COLORS] } as CSSProperties}
          onClick={() => patch({ color: key, colorSet: true })} />
      ))}
    </div>
  );
}

function FolderRow({ m }: { m: ListModalState }) {
  const folders = useStore(selectActiveFolders);
  return (
    <div className="sugs">
      <button type="button" className="fchip" aria-pressed={m.folderId === null} onClick={() => patch({ folderId: null })}>
        Sin carpeta
      </button>
      {folders.map((f) => (
        <button key={f.id} type="button" className="fchip" aria-pressed={m.folderId === f.id} onClick={() => patch({ folderId: f.id })}>
          {f.name}
        </button>
      ))}
      {m.addingFolder ? (
        <NewFolderField onDone={(id) => patch(id ? { folderId: id, addingFolder: false } : { addingFolder: false })} />
      ) : (
        <button type="button" className="fchip" onClick={() => patch({ addingFolder: true })}>
          + Nueva carpeta
        </button>
      )}
    </div>
  );
}

export function ListModal({ m }: { m: ListModalState }) {
  const editing = m.editId !== undefined;
  const title = editing ? "Editar lista" : "Nueva lista";
  const save = () => saveListModal(m, st());
  const blank = m.name.trim() === "";
  const foot = (
    <>
      <button type="button" className="btn ghost" onClick={() => st().closeModal()}>Cancelar</button>
      <button type="button" className="btn primary" disabled={blank} onClick={save}>
        {editing ? "Guardar cambios" : "Crear lista"}
      </button>
    </>
  );
  return (
    <ModalFrame title={title} foot={foot}>
      {!editing && <Suggestions />}
      <label className="flabel" htmlFor="ml-name">Nombre</label>
      <input id="ml-name" type="text" autoFocus autoComplete="off" value={m.name} placeholder="Por ejemplo: Facultad, Viaje, Clientes"
        onChange={(e) => patch(namePatch(e.target.value))}
        onKeyDown={(e) => {
          if (e.key === "Enter" && !e.nativeEvent.isComposing) save();
        }} />
      <span className="flabel">Tipo de lista</span>
      <TypeGrid m={m} />
      <span className="flabel">Ícono</span>
      <IconGrid m={m} />
      <span className="flabel">Color</span>
      <ColorRow m={m} />
      <span className="flabel">Carpeta</span>
      <FolderRow m={m} />
      <span className="flabel">Así se va a ver</span>
      <div className="preview">
        <ListChip color={m.color} icon={m.icon} size={15} />
        <b>{m.name || "Nombre de la lista"}</b>
        <span className="chip">{TYPES[m.ltype]?.name ?? TYPES.personalizada.name}</span>
      </div>
    </ModalFrame>
  );
}
