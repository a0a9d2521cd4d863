// The in-panel toast stack: one notice per toast, in store order, with its actions and a button
// that dismisses it. An action dismisses its toast and then runs.
import { useStore } from "../../store";
import { Icon } from "../icons/Icon";
import { APP_ICON } from "../icons/icons";

export function PanelToasts() {
  const toasts = useStore((s) => s.toasts);
  if (toasts.length === 0) return null;
  const dismiss = (id: string) => useStore.getState().dismissToast(id);
  return (
    <div className="toasts" aria-live="polite">
      {toasts.map((t) => (
        <div key={t.id} className="toast" role="status">
          <img src={APP_ICON} alt="" />
          <div className="tt">
            <b>{t.title}</b>
            {t.body && <p>{t.body}</p>}
            {t.actions && t.actions.length > 0 && (
              <div className="ta">
                {t.actions.map((a, i) => (
                  <button key={a.label} type="button" className={i === 0 ? "btn sm primary" : "btn sm"}
                    onClick={() => {
                      dismiss(t.id);
                      a.run();
                    }}>
                    {a.label}
                  </button>
                ))}
              </div>
            )}
          </div>
          <button type="button" className="icon-btn" style={{ width: 26, height: 26 }} aria-label="Descartar" onClick={() => dismiss(t.id)}>
            <Icon name="x" size={14} />
          </button>
        </div>
      ))}
    </div>
  );
}
