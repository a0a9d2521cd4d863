// The controls for the panel's placement, look and shortcuts, shared by the settings view and the
// setup wizard. Each reads this machine's settings from the store and writes them through
// `setSettings`; the panel root applies them. Only the monitor picker keeps state of its own: the
// monitor list it fetched when first shown.
import { useEffect, useState } from "react";
import type { ReactNode } from "react";
import { isMac, listMonitors } from "../../bridge";
import type { MonitorInfo } from "../../bridge";
import { useStore } from "../../store";
import type { Settings, ShortcutName } from "../../store";
import { Keycaps } from "../../ui/Keycaps";
import { Segmented } from "../../ui/Segmented";
import type { SegmentedOption } from "../../ui/Segmented";

const HOST_NAME = isMac ? "macOS" : "Linux";

/** The title of the start-at-login setting, named after this host. */
export function autostartLabel(): string {
  return isMac ? "Abrir Vindle al iniciar sesión en macOS" : `Abrir Vindle al iniciar ${HOST_NAME}`;
}

const setSettings = (patch: Partial<Settings>) => useStore.getState().setSettings(patch);

/** The placement as the pickers show it: "top" in the top placement, else the side. */
function usePlacement(): "left" | "right" | "top" {
  return useStore((s) => (s.settings.place === "top" ? "top" : s.settings.side));
}

export function MonitorPicker() {
  const [monitors, setMonitors] = useState<MonitorInfo[]>([]);
  const monitor = useStore((s) => s.settings.monitor);
  const placement = usePlacement();
  useEffect(() => {
    let live = true;
    void listMonitors().then((list) => {
      if (live) setMonitors(list);
    });
    return () => {
      live = false;
    };
  }, []);
  if (monitors.length === 0) return null;

  const widest = Math.max(1, ...monitors.map((m) => m.width));
  const chosen = (m: MonitorInfo) => m.index === monitor || (monitor >= monitors.length && m.primary);
  return (
    <div className="monitors" role="radiogroup" aria-label="Monitor">
      {monitors.map((m) => {
        const width = Math.round(70 + (m.width / widest) * 80);
        const height = Math.round((width * m.height) / Math.max(1, m.width));
        const on = chosen(m);
        return (
          <div key={m.index}>
            <button
              type="button"
              className={on ? "mon on" : "mon"}
              role="radio"
              aria-checked={on}
              aria-label={`Monitor ${m.index + 1}, ${m.width} × ${m.height}`}
              style={{ width, height }}
              onClick={() => setSettings({ monitor: m.index })}
            >
              <span className="mon-n">{m.index + 1}</span>
              {on && <i className={`mon-p ${placement}`} />}
            </button>
            <span className="mon-cap">
              {m.primary ? "Principal · " : ""}
              {m.width} × {m.height}
            </span>
          </div>
        );
      })}
    </div>
  );
}

const PLACEMENTS: readonly SegmentedOption<"left" | "right" | "top">[] = [
  { v: "left", l: "Izquierda", i: "panelOpen" },
  { v: "right", l: "Derecha", i: "panelClose" },
  { v: "top", l: "Arriba", i: "chevronUp" },
];

export function PlacementPicker({ full = false }: { full?: boolean }) {
  const placement = usePlacement();
  const choose = (v: "left" | "right" | "top") => {
    if (v === "top") {
      setSettings({ place: "top" });
      return;
    }
    setSettings({ place: "side", side: v });
    useStore.getState().showPanel();
  };
  return <Segmented options={PLACEMENTS} value={placement} onChange={choose} full={full} label="Ubicación de Vindle" />;
}

interface Card<V> {
  v: V;
  name: string;
  desc: string;
  art?: ReactNode;
}

/** A group of option cards, one chosen. */
function OptionCards<V extends string>({ label, cards, value, onChange, two }: { label: string; cards: readonly Card<V>[]; value: V; onChange: (v: V) => void; two?: boolean }) {
  return (
    <div className="cards3" role="radiogroup" aria-label={label} style={two ? { gridTemplateColumns: "1fr 1fr" } : undefined}>
      {cards.map((c) => (
        <button key={c.v} type="button" className="ocard" role="radio" aria-checked={c.v === value} onClick={() => onChange(c.v)}>
          {c.art}
          <b>{c.name}</b>
          <small>{c.desc}</small>
        </button>
      ))}
    </div>
  );
}

const ISLAND_MODES: readonly Card<"always" | "auto">[] = [
  { v: "always", name: "Siempre visible", desc: "Una isla chica arriba al centro. Se abre al pasar el mouse o con un clic." },
  { v: "auto", name: "Solo cuando hace falta", desc: "Aparece con avisos, el enfoque o un temporizador. El resto del tiempo, con el atajo." },
];

export function IslandModePicker() {
  const mode = useStore((s) => (s.settings.islandMode === "auto" ? "auto" : "always"));
  return <OptionCards label="Comportamiento de la isla" cards={ISLAND_MODES} value={mode} onChange={(islandMode) => setSettings({ islandMode })} two />;
}

const PANEL_MODES: readonly (Omit<Card<Settings["mode"]>, "art">)[] = [
  { v: "floating", name: "Flotante", desc: "Queda encima de las ventanas, separado del borde." },
  { v: "docked", name: "Anclado", desc: "Pegado al borde, de arriba a abajo, encima de las ventanas." },
  { v: "autohide", name: "Auto-ocultar", desc: "Se esconde solo. Aparece al llevar el mouse al borde." },
];

export function PanelModePicker() {
  const mode = useStore((s) => s.settings.mode);
  const left = useStore((s) => s.settings.side === "left");
  const cards = PANEL_MODES.map((c) => ({
    ...c,
    art: (
      <span className={left ? `mini ${c.v} flip` : `mini ${c.v}`}>
        <i className="mw" />
        <i className="mp" />
      </span>
    ),
  }));
  return <OptionCards label="Comportamiento del panel" cards={cards} value={mode} onChange={(m) => setSettings({ mode: m })} />;
}

const THEMES: readonly (Omit<Card<Settings["theme"]>, "art">)[] = [
  { v: "system", name: "Sistema", desc: `Sigue a ${HOST_NAME}` },
  { v: "dark", name: "Oscuro", desc: "Vidrio oscuro, texto blanco" },
  { v: "light", name: "Claro", desc: "Vidrio claro, texto negro" },
];

export function ThemePicker() {
  const theme = useStore((s) => s.settings.theme);
  const cards = THEMES.map((c) => ({
    ...c,
    art: (
      <span className={`tp ${c.v}`}>
        <i />
        <i />
      </span>
    ),
  }));
  return <OptionCards label="Tema" cards={cards} value={theme} onChange={(t) => setSettings({ theme: t })} />;
}

/** A titled range with a value chip and the meaning of both ends. */
function Slider(props: { title: string; chip: string; label: string; min: number; max: number; step: number; value: number; disabled?: boolean; ends: [string, string]; onChange: (v: number) => void }) {
  return (
    <div className="slider">
      <div className="slider-head">
        <b>{props.title}</b>
        <span className="chip">{props.chip}</span>
      </div>
      <input
        type="range"
        min={props.min}
        max={props.max}
        step={props.step}
        value={props.value}
        aria-label={props.label}
        disabled={props.disabled}
        onChange={(e) => props.onChange(Number(e.target.value))}
      />
      <div className="slider-ends">
        <span>{props.ends[0]}</span>
        <span>{props.ends[1]}</span>
      </div>
    </div>
  );
}

export function GlassSlider() {
  const glass = useStore((s) => s.settings.glass);
  const reduce = useStore((s) => s.settings.reduceTransparency);
  return (
    <Slider
      title="Intensidad del vidrio"
      chip={`${Math.round(glass * 100)} %`}
      label="Intensidad del vidrio"
      min={0.15}
      max={0.97}
      step={0.01}
      value={glass}
      disabled={reduce}
      ends={["Más transparente", "Más sólido"]}
      onChange={(v) => setSettings({ glass: v })}
    />
  );
}

function toneChip(tone: number): string {
  if (tone < 35) return "Más oscuro";
  if (tone > 65) return "Más claro";
  return "Medio";
}

/** Edits the tone of the theme showing when it renders (the root's `data-mode`). */
export function ToneSlider() {
  const dark = document.documentElement.getAttribute("data-mode") === "dark";
  const key = dark ? "toneDark" : "toneLight";
  const tone = useStore((s) => (typeof s.settings[key] === "number" ? s.settings[key] : 50));
  return (
    <Slider
      title={`Tono ${dark ? "del tema oscuro" : "del tema claro"}`}
      chip={toneChip(tone)}
      label="Tono del vidrio"
      min={0}
      max={100}
      step={1}
      value={tone}
      ends={["Más oscuro", "Más claro"]}
      onChange={(v) => setSettings({ [key]: v })}
    />
  );
}

const SHORTCUT_ROWS: readonly (readonly [ShortcutName, string])[] = [
  ["toggle", "Mostrar u ocultar Vindle"],
  ["quick", "Captura rápida"],
  ["search", "Buscar"],
  ["collapse", "Comprimir o expandir"],
];

/** The four shortcuts; a click records a new combination (the panel root's key handler takes it). */
export function ShortcutList() {
  const shortcuts = useStore((s) => s.settings.shortcuts);
  const recording = useStore((s) => s.recording);
  return (
    <div className="set-card">
      {SHORTCUT_ROWS.map(([key, label]) => {
        const rec = recording === key;
        return (
          <div key={key} className="kb-row">
            <span>{label}</span>
            <button
              type="button"
              className={rec ? "kbd-btn rec" : "kbd-btn"}
              aria-label={`Cambiar atajo: ${label}`}
              onClick={() => useStore.getState().toggleRecording(key)}
            >
              {rec ? "Presioná la combinación…" : <Keycaps combo={shortcuts[key]} />}
            </button>
          </div>
        );
      })}
    </div>
  );
}
