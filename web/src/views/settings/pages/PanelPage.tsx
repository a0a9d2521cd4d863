// Settings page "Panel": monitor, placement and behaviour, and the side panel's width.
import { isMac } from "../../../bridge";
import { useStore } from "../../../store";
import { SettingRow } from "../../../ui/SettingRow";
import { useCommittedRange } from "../../../ui/useCommittedRange";
import { IslandModePicker, MonitorPicker, PanelModePicker, PlacementPicker } from "../pickers";
import { NoteBox, SetGroup, setSettings, SwitchRow } from "../parts";

const ISLAND_NOTE = isMac
  ? "En Mac la isla se acomoda alrededor del notch, sobre la barra de menú. En monitores sin notch va igual arriba al centro."
  : "La isla queda arriba al centro del monitor elegido. Vindle se despliega debajo y se vuelve a esconder al hacer clic en otra app.";

// The sentence about a Windows release that restarted its shell has no counterpart on Linux.
const DOCKED_NOTE =
  "Por ahora el modo anclado no reserva espacio: las ventanas maximizadas pueden quedar debajo del panel." +
  (isMac ? " macOS no permite reservarlo." : "");

function TopOptions() {
  const hover = useStore((s) => s.settings.islandHover !== false);
  return (
    <>
      <NoteBox icon="info">{ISLAND_NOTE}</NoteBox>
      <div className="set-card">
        <SwitchRow
          title="Abrir al pasar el mouse"
          desc="Si lo apagás, se abre solo con un clic en la isla o con el atajo."
          on={hover}
          onChange={(islandHover) => setSettings({ islandHover })}
        />
      </div>
    </>
  );
}

function SideOptions() {
  const width = useStore((s) => s.settings.width);
  // The panel's own window changes size (and, at the right edge, place) with the width.
  const range = useCommittedRange(width, (w) => setSettings({ width: w }));
  const autoCollapse = useStore((s) => s.settings.autoCollapse);
  const onTop = useStore((s) => s.settings.onTop);
  return (
    <SetGroup title="Ancho y visibilidad">
      <div className="set-card">
        <SettingRow title="Ancho del panel" desc={`${range.shown} px cuando está expandido`}>
          <input
            type="range"
            className="set-range"
            min={260}
            max={360}
            step={4}
            ref={range.ref}
            value={range.shown}
            aria-label="Ancho del panel"
            onChange={range.onChange}
          />
        </SettingRow>
        <SwitchRow
          title="Comprimir al cambiar de ventana"
          desc="Pasa a la barra de íconos cuando hacés clic en otra app."
          on={autoCollapse}
          onChange={(v) => setSettings({ autoCollapse: v })}
        />
        <SwitchRow
          title="Siempre encima"
          desc="Vindle se mantiene por encima de las demás ventanas."
          on={onTop}
          onChange={(v) => setSettings({ onTop: v })}
        />
      </div>
    </SetGroup>
  );
}

export function PanelPage() {
  const top = useStore((s) => s.settings.place === "top");
  const docked = useStore((s) => s.settings.mode === "docked");
  return (
    <>
      <SetGroup title="Monitor">
        <MonitorPicker />
      </SetGroup>
      <SetGroup title="Ubicación y comportamiento">
        <PlacementPicker full />
        {top ? <IslandModePicker /> : <PanelModePicker />}
      </SetGroup>
      {top && <TopOptions />}
      {!top && docked && <NoteBox icon="info" warn>{DOCKED_NOTE}</NoteBox>}
      {!top && <SideOptions />}
    </>
  );
}
