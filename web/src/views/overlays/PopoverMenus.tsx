// The rows of the five in-panel popovers: the add and account menus (shared with the popup
// window), a note's more menu and list chooser, and a list's more menu. Every choice closes the
// popover.
import { selectActiveLists, selectNote, useStore } from "../../store";
import type { Popover } from "../../store";
import { ListChip } from "../../ui/ListChip";
import { initials, openListModal, syncStatusText } from "../../ui/shell";
import { Icon } from "../icons/Icon";
import { accountMenuActions, addMenuActions } from "../menus/menuActions";
import { AccountMenuRows, AddMenuRows, MenuEntry, MenuSeparator } from "../menus/MenuRows";

const st = () => useStore.getState();

/** Closes the popover, then runs the entry. */
function closing(run: () => void): () => void {
  return () => {
    st().closePopover();
    run();
  };
}

function AddRows() {
  const quick = useStore((s) => s.settings.shortcuts.quick);
  return <AddMenuRows quick={quick} onChoose={(k) => closing(addMenuActions[k])()} />;
}

function AccountRows() {
  const account = useStore((s) => s.account);
  const localOnly = useStore((s) => s.localOnly);
  const sync = useStore((s) => s.sync);
  const syncAt = useStore((s) => s.syncAt);
  const name = account ? account.name : "Vindle";
  const a = {
    name,
    email: account?.email || undefined,
    picture: account?.picture || undefined,
    initials: initials(account?.name || "Vindle"),
    sync,
    syncLabel: syncStatusText(sync, syncAt),
    localOnly,
  };
  return <AccountMenuRows account={a} onChoose={(k) => closing(accountMenuActions[k])()} />;
}

function NoteMoreRows({ id }: { id: string }) {
  const pinned = useStore((s) => selectNote(s, id)?.pinned === true);
  const duplicate = () => {
    const copy = st().duplicateNote(id);
    if (copy) st().openNote(copy);
    else st().closePopover();
  };
  const trash = () => {
    st().trashNote(id);
    st().toast({ title: "Nota movida a la papelera", actions: [{ label: "Deshacer", run: () => st().restore("note", id) }] });
  };
  return (
    <>
      <MenuEntry icon="pin" label={pinned ? "Desfijar" : "Fijar en el panel"}
        onClick={closing(() => st().updateNote(id, { pinned: !pinned }))} />
      <MenuEntry icon="copy" label="Duplicar" onClick={duplicate} />
      <MenuSeparator />
      <MenuEntry icon="trash" label="Mover a la papelera" danger onClick={trash} />
    </>
  );
}

function NoteListRows({ id }: { id: string }) {
  const current = useStore((s) => selectNote(s, id)?.listId ?? null);
  const lists = useStore(selectActiveLists);
  const check = <Icon name="check" size={15} />;
  const choose = (listId: string | null) => () => {
    st().updateNote(id, { listId });
    st().closePopover();
  };
  return (
    <>
      <MenuEntry icon="x" label="Sin lista" trailing={current === null ? check : undefined} onClick={choose(null)} />
      {lists.map((l) => (
        <button key={l.id} type="button" className="pop-it" role="menuitem" onClick={choose(l.id)}>
          <ListChip color={l.color} icon={l.icon} size={13} />
          <span>{l.name}</span>
          {current === l.id && check}
        </button>
      ))}
    </>
  );
}

function ListMoreRows({ id }: { id: string }) {
  const board = useStore((s) => s.listMode[id] === "board");
  return (
    <>
      <MenuEntry icon="pencil" label="Editar nombre, ícono y color" onClick={() => openListModal(id)} />
      <MenuEntry icon="kanban" label={board ? "Ver como lista" : "Ver como tablero"}
        onClick={closing(() => st().setListMode(id, board ? "list" : "board"))} />
      <MenuSeparator />
      <MenuEntry icon="trash" label="Eliminar lista" danger onClick={() => st().openModal({ type: "delList", id })} />
    </>
  );
}

export function PopoverRows({ pop }: { pop: Popover }) {
  switch (pop.type) {
    case "add":
      return <AddRows />;
    case "account":
      return <AccountRows />;
    case "noteMore":
      return pop.id ? <NoteMoreRows id={pop.id} /> : null;
    case "noteList":
      return pop.id ? <NoteListRows id={pop.id} /> : null;
    case "listMore":
      return pop.id ? <ListMoreRows id={pop.id} /> : null;
    default:
      return null;
  }
}
