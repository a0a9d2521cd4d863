// The setup wizard: placement, look, start-up and shortcuts, and (for a new user) the first
// lists. Each step is rendered afresh; the pickers are the settings view's own. Each step puts the
// keyboard on its first control, and Enter on a choice (an option, a switch, a list to create)
// presses the main button, as the default button of a dialog: Enter, Enter walks the wizard through.
import { useLayoutEffect, useRef } from "react";
import type { KeyboardEvent } from "react";
import { SUGGESTED, TYPES } from "../../data/constants";
import { useStore } from "../../store";
import type { SuggestType } from "../../store";
import { ListChip } from "../../ui/ListChip";
import { tabbables } from "../../ui/useFocusTrap";
import { SettingRow } from "../../ui/SettingRow";
import { Switch } from "../../ui/Switch";
import { Icon } from "../icons/Icon";
import { GlassSlider, MonitorPicker, PanelModePicker, PlacementPicker, ShortcutList, ThemePicker, autostartLabel } from "../settings/pickers";
import { SETUP_STEPS, mainButtonLabel, stepCount } from "./setupSteps";

function StartupStep() {
  const autostart = useStore((s) => s.settings.autostart);
  const startCollapsed = useStore((s) => s.settings.startCollapsed);
  const set = useStore((s) => s.setSettings);
  return (
    <>
      <div className="set-card">
        <SettingRow title={autostartLabel()} desc="Lo podés cambiar después en Ajustes.">
          <Switch on={autostart} onChange={(on) => set({ autostart: on })} label={autostartLabel()} />
        </SettingRow>
        <SettingRow title="Empezar comprimido" desc="Al abrirse, muestra solo la barra de íconos.">
          <Switch on={startCollapsed} onChange={(on) => set({ startCollapsed: on })} label="Empezar comprimido" disabled={!autostart} />
        </SettingRow>
      </div>
      <ShortcutList />
    </>
  );
}

function SuggestionsStep() {
  const suggest = useStore((s) => s.suggest);
  return (
    <div className="sug-grid">
      {SUGGESTED.map((type) => {
        const t = TYPES[type];
        return (
          <button
            key={type}
            type="button"
            className="sug"
            aria-pressed={suggest[type as SuggestType]}
            onClick={() => useStore.getState().toggleSuggest(type as SuggestType)}
          >
            <ListChip color={t.color} icon={t.icon} size={18} />
            <span className="txt">
              <b>{t.name}</b>
              <small>{t.desc}</small>
            </span>
            <span className="tick">
              <Icon name="check" size={12} />
            </span>
          </button>
        );
      })}
    </div>
  );
}

function StepControls({ step }: { step: number }) {
  switch (step) {
    case 0:
      return (
        <>
          <MonitorPicker />
          <div className="lbl-row">
            <b>Lado de la pantalla</b>
            <PlacementPicker />
          </div>
          <PanelModePicker />
        </>
      );
    case 1:
      return (
        <>
          <ThemePicker />
          <GlassSlider />
        </>
      );
    case 2:
      return <StartupStep />;
    default:
      return <SuggestionsStep />;
  }
}

/** The control a step starts on: its first one (the chosen option of a group of options). */
function firstControl(body: HTMLElement): HTMLElement | null {
  const first = tabbables(body)[0];
  if (!first) return null;
  const group = first.getAttribute("role") === "radio" ? first.closest('[role="radiogroup"]') : null;
  return group?.querySelector<HTMLElement>('[role="radio"][aria-checked="true"]') ?? first;
}

/** Whether Enter on `el` is the dialog's Enter rather than the control's own: a choice, not a command. */
function choosesOnly(el: Element): boolean {
  const role = el.getAttribute("role");
  if (role === "radio" || role === "switch" || role === "checkbox") return true;
  if (el instanceof HTMLButtonElement) return el.hasAttribute("aria-pressed");
  if (el instanceof HTMLInputElement) return ["range", "checkbox", "radio"].includes(el.type);
  return el instanceof HTMLSelectElement;
}

function finish(): void {
  const s = useStore.getState();
  s.finishSetup();
  s.toast({ title: "¡Listo! Vindle ya está en tu pantalla", body: "Usá el atajo de teclado para mostrarlo u ocultarlo cuando quieras." });
}

export function SetupWizard() {
  const setupStep = useStore((s) => s.setupStep);
  const returning = useStore((s) => s.returning);
  const suggest = useStore((s) => s.suggest);
  const count = stepCount(returning);
  const step = Math.min(Math.max(0, setupStep), count - 1);
  const last = step === count - 1;
  const go = (to: number) => useStore.getState().setSetupStep(to);
  const body = useRef<HTMLDivElement>(null);
  const main = useRef<HTMLButtonElement>(null);

  useLayoutEffect(() => {
    (firstControl(body.current!) ?? main.current)?.focus({ preventScroll: true });
  }, [step]);

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    if (e.key !== "Enter" || e.nativeEvent.isComposing || e.altKey || e.ctrlKey || e.metaKey || e.shiftKey) return;
    if (useStore.getState().recording !== null || !choosesOnly(e.target as Element)) return;
    e.preventDefault();
    main.current?.click();
  };

  return (
    <div key={step} className="wz anim" role="dialog" aria-label="Configurar Vindle" onKeyDown={onKeyDown}>
      <div className="wz-head">
        <div className="steps" aria-hidden="true">
          {Array.from({ length: count }, (_, i) => (
            <i key={i} className={i < step ? "done" : i === step ? "on" : undefined} />
          ))}
        </div>
        <span>{`Paso ${step + 1} de ${count}`}</span>
      </div>
      <div ref={body} className="wz-body">
        <h2>{SETUP_STEPS[step].title}</h2>
        <p className="desc">{SETUP_STEPS[step].desc}</p>
        <StepControls step={step} />
      </div>
      <div className="wz-foot">
        <button type="button" className="btn ghost" disabled={step === 0} style={step === 0 ? { visibility: "hidden" } : undefined} onClick={() => go(step - 1)}>
          <Icon name="chevronLeft" size={16} />
          Atrás
        </button>
        <button ref={main} type="button" className="btn primary" onClick={() => (last ? finish() : go(step + 1))}>
          {mainButtonLabel(step, returning, suggest)}
          {!last && <Icon name="chevronRight" size={16} />}
        </button>
      </div>
    </div>
  );
}
