// Settings page "Notificaciones": the four notice switches.
import { useStore } from "../../../store";
import type { NotifSettings } from "../../../store";
import { SetGroup, SwitchRow } from "../parts";

const ROWS: readonly { key: keyof NotifSettings; title: string; desc?: string }[] = [
  { key: "rem", title: "Recordatorios", desc: "Aviso a la hora que elegiste en cada recordatorio o tarea." },
  { key: "meet", title: "Reuniones", desc: "10 minutos antes, con botón para unirte." },
  { key: "digest", title: "Resumen del día", desc: "A las 8:30, lo que tenés para hoy." },
  { key: "sound", title: "Sonido" },
];

export function NotifPage() {
  const notif = useStore((s) => s.settings.notif);
  const set = (key: keyof NotifSettings, on: boolean) => {
    const s = useStore.getState();
    s.setSettings({ notif: { ...s.settings.notif, [key]: on } });
  };
  return (
    <>
      <SetGroup title="Avisos">
        <div className="set-card">
          {ROWS.map((r) => (
            <SwitchRow key={r.key} title={r.title} desc={r.desc} on={notif[r.key] === true} onChange={(on) => set(r.key, on)} />
          ))}
        </div>
      </SetGroup>
      <p className="sheet-foot">Los avisos aparecen en el panel de Vindle, que se muestra aunque esté oculto.</p>
    </>
  );
}
