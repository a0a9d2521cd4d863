// The two confirmations: signing out (or, working without an account, going back to the welcome)
// and moving a list to the trash.
import { selectList, selectListItemIds, useStore } from "../../store";
import type { Modal } from "../../store";
import { ModalFrame } from "./ModalFrame";

/** The in-page event that asks the panel root to sign out or go back to the welcome. */
export const LOGOUT_PAGE_EVENT = "vindle:logout";

const st = () => useStore.getState();

function Cancel() {
  return <button type="button" className="btn ghost" onClick={() => st().closeModal()}>Cancelar</button>;
}

function LogoutConfirm() {
  const localOnly = useStore((s) => s.localOnly);
  const confirm = (
    <button type="button" className="btn danger" onClick={() => window.dispatchEvent(new CustomEvent(LOGOUT_PAGE_EVENT))}>
      {localOnly ? "Volver" : "Cerrar sesión"}
    </button>
  );
  return (
    <ModalFrame small label="Cerrar sesión" title={localOnly ? "¿Volver a la bienvenida?" : "¿Cerrar sesión en este equipo?"}
      foot={<><Cancel />{confirm}</>}>
      <p>
        {localOnly
          ? "Tus notas y listas siguen guardadas en este equipo. Desde la bienvenida podés iniciar sesión con Google para sincronizarlas."
          : "Tus notas y listas siguen guardadas en tu cuenta de Google. Para volver a verlas acá, iniciá sesión de nuevo."}
      </p>
    </ModalFrame>
  );
}

function DeleteListConfirm({ id }: { id: string }) {
  const name = useStore((s) => selectList(s, id)?.name ?? "");
  const count = useStore((s) => selectListItemIds(s, id).length);
  const remove = () => {
    const s = st();
    s.trashList(id);
    s.toast({ title: `«${name}» está en la papelera`, actions: [{ label: "Deshacer", run: () => st().restore("list", id) }] });
  };
  const confirm = <button type="button" className="btn danger" onClick={remove}>Eliminar lista</button>;
  return (
    <ModalFrame small label="Eliminar lista" title={`¿Eliminar «${name}»?`} foot={<><Cancel />{confirm}</>}>
      <p>La lista y sus {count} elementos van a la papelera. Los podés restaurar desde Ajustes › Datos durante 30 días.</p>
    </ModalFrame>
  );
}

export function ConfirmModal({ modal }: { modal: Modal }) {
  if (modal.type === "logout") return <LogoutConfirm />;
  if (modal.type === "delList") return <DeleteListConfirm id={modal.id} />;
  return null;
}
