// Settings page "Inicio y atajos": start at login and the keyboard shortcuts.
import { isMac } from "../../../bridge";
import { useStore } from "../../../store";
import { autostartLabel, ShortcutList } from "../pickers";
import { NoteBox, SetGroup, setSettings, SwitchRow } from "../parts";

export function StartupPage() {
  const autostart = useStore((s) => s.settings.autostart);
  const startCollapsed = useStore((s) => s.settings.startCollapsed);
  return (
    <>
      <SetGroup title="Al encender la computadora">
        <div className="set-card">
          <SwitchRow
            title={autostartLabel()}
            desc="Vindle se abre solo, en segundo plano."
            on={autostart}
            onChange={(v) => setSettings({ autostart: v })}
          />
          <SwitchRow
            title="Empezar comprimido"
            desc="Al abrirse, muestra solo la barra de íconos."
            on={startCollapsed}
            disabled={!autostart}
            onChange={(v) => setSettings({ startCollapsed: v })}
          />
        </div>
      </SetGroup>
      <SetGroup title="Atajos de teclado">
        <ShortcutList />
        <NoteBox icon="keyboard">
          Los atajos funcionan aunque estés en otra app. Tienen que incluir Ctrl o Alt{isMac ? " (⌘ u ⌥)" : ""}.
        </NoteBox>
      </SetGroup>
    </>
  );
}
