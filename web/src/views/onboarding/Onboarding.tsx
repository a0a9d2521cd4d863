// The onboarding window: welcome, sign-in and the setup wizard.
import { useStore } from "../../store";
import { EmptyState } from "../../ui/EmptyState";

export function Onboarding() {
  const start = () => {
    const s = useStore.getState();
    s.chooseLocalOnly();
    s.finishSetup();
  };
  return (
    <div className="wz">
      <div className="d-body center">
        <EmptyState title="Te damos la bienvenida a Vindle" text="Tus listas, notas y tareas, siempre a mano.">
          <button type="button" className="btn primary" onClick={start}>
            Usar sin cuenta
          </button>
        </EmptyState>
      </div>
    </div>
  );
}
