// The list modal's rules: which ready-made types it suggests, how choosing a type or a suggestion
// changes the name, icon and colour, and what saving does. The modal's state lives in the store
// (`modal`); these compute the patches and call the store's actions.
import { SUGGESTED, TYPES } from "../../data/constants";
import type { ListType } from "../../data/constants";
import type { List } from "../../data/records";
import type { AppStore, ListModal } from "../../store";

type Patch = Partial<Omit<ListModal, "type">>;

/** Suggested types that no active list has yet, in the suggested order. */
export function suggestedTypes(active: readonly Pick<List, "type">[]): ListType[] {
  const taken = new Set(active.map((l) => l.type));
  return SUGGESTED.filter((t) => !taken.has(t));
}

/** A suggestion chip: the type with its name, icon and colour, whatever was chosen before. */
export function suggestionPatch(t: ListType): Patch {
  const info = TYPES[t];
  return { ltype: t, name: info.name, icon: info.icon, color: info.color, autoName: true };
}

/**
 * A type chosen in the grid: its icon and colour unless chosen by hand; its name while the name
 * follows the type or is empty (a typed name stays).
 */
export function typePatch(m: ListModal, t: ListType): Patch {
  const info = TYPES[t];
  const patch: Patch = { ltype: t };
  if (!m.iconSet) patch.icon = info.icon;
  if (!m.colorSet) patch.color = info.color;
  if (m.autoName || m.name === "") {
    patch.name = t === "personalizada" ? "" : info.name;
    patch.autoName = true;
  }
  return patch;
}

/** Typing a name: from then on it no longer follows the type. */
export function namePatch(name: string): Patch {
  return { name, autoName: false };
}

type SaveActions = Pick<AppStore, "updateList" | "addList" | "closeModal" | "openCreatedList" | "toast">;

/** Saves the modal: edits the list or creates it (and shows it). A blank name does nothing. */
export function saveListModal(m: ListModal, s: SaveActions): void {
  const name = m.name.trim();
  if (!name) return;
  const fields = { name, type: m.ltype, icon: m.icon, color: m.color, folderId: m.folderId };
  if (m.editId) {
    s.updateList(m.editId, fields);
    s.closeModal();
    s.toast("Lista actualizada");
    return;
  }
  const id = s.addList(fields);
  s.openCreatedList(id);
  s.toast({ title: `Lista «${name}» creada`, body: "Ya aparece en tu panel en todos tus equipos." });
}
