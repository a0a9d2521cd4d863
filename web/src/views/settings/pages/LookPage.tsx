// Settings page "Apariencia": theme, glass, the mascot and the text.
import { useEffect, useState } from "react";
import { useStore } from "../../../store";
import type { Settings } from "../../../store";
import { Segmented } from "../../../ui/Segmented";
import type { SegmentedOption } from "../../../ui/Segmented";
import { SettingRow } from "../../../ui/SettingRow";
import { GlassSlider, ThemePicker, ToneSlider } from "../pickers";
import { SetGroup, setSettings, SwitchRow } from "../parts";

const TEXT_SIZES: readonly SegmentedOption<Settings["textSize"]>[] = [
  { v: "s", l: "Chico" },
  { v: "m", l: "Normal" },
  { v: "l", l: "Grande" },
];

const DENSITIES: readonly SegmentedOption<Settings["density"]>[] = [
  { v: "comfy", l: "Cómoda" },
  { v: "compact", l: "Compacta" },
];

// The panel root writes the theme on the root element after this page renders (and again when
// the system's scheme changes): follow the attribute itself, so the tone slider edits the theme
// that shows.
function useRootMode(): string | null {
  const root = document.documentElement;
  const [mode, setMode] = useState(() => root.getAttribute("data-mode"));
  useEffect(() => {
    const watch = new MutationObserver(() => setMode(root.getAttribute("data-mode")));
    watch.observe(root, { attributes: true, attributeFilter: ["data-mode"] });
    setMode(root.getAttribute("data-mode"));
    return () => watch.disconnect();
  }, [root]);
  return mode;
}

export function LookPage() {
  const mode = useRootMode();
  const reduce = useStore((s) => s.settings.reduceTransparency);
  const mascot = useStore((s) => s.settings.mascotAnim !== false);
  const textSize = useStore((s) => s.settings.textSize);
  const density = useStore((s) => s.settings.density);
  return (
    <>
      <SetGroup title="Tema">
        <ThemePicker />
      </SetGroup>
      <SetGroup title="Vidrio">
        <div className="set-card">
          <div className="set-row full">
            <GlassSlider />
          </div>
          <div className="set-row full">
            <ToneSlider key={mode ?? ""} />
          </div>
          <SwitchRow
            title="Reducir transparencia"
            desc="Fondo sólido, sin desenfoque. Útil para leer mejor o ahorrar batería."
            on={reduce}
            onChange={(v) => setSettings({ reduceTransparency: v })}
          />
        </div>
      </SetGroup>
      <SetGroup title="Personaje">
        <div className="set-card">
          <SwitchRow
            title="Personaje animado"
            desc="Vindle parpadea, te mira y cambia de cara según lo que pasa. Apagado queda quieto."
            on={mascot}
            onChange={(v) => setSettings({ mascotAnim: v })}
          />
        </div>
      </SetGroup>
      <SetGroup title="Texto">
        <div className="set-card">
          <SettingRow title="Tamaño del texto">
            <Segmented options={TEXT_SIZES} value={textSize} onChange={(v) => setSettings({ textSize: v })} label="Tamaño del texto" />
          </SettingRow>
          <SettingRow title="Densidad">
            <Segmented options={DENSITIES} value={density} onChange={(v) => setSettings({ density: v })} label="Densidad" />
          </SettingRow>
        </div>
      </SetGroup>
    </>
  );
}
