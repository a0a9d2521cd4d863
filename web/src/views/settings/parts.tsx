// The building blocks of the settings pages: writing a setting, a titled group, an information
// note and a row whose control is a switch.
import type { ReactNode } from "react";
import { useStore } from "../../store";
import type { Settings } from "../../store";
import { SettingRow } from "../../ui/SettingRow";
import { Switch } from "../../ui/Switch";
import { Icon } from "../icons/Icon";

/** Lays the keys over this machine's settings. */
export const setSettings = (patch: Partial<Settings>): void => useStore.getState().setSettings(patch);

export function SetGroup({ title, children }: { title?: string; children: ReactNode }) {
  return (
    <section className="set-group">
      {title && <h3>{title}</h3>}
      {children}
    </section>
  );
}

export function NoteBox({ icon, warn = false, children }: { icon: string; warn?: boolean; children: ReactNode }) {
  return (
    <div className={warn ? "note-box warn" : "note-box"}>
      <Icon name={icon} size={15} />
      <span>{children}</span>
    </div>
  );
}

export interface SwitchRowProps {
  title: string;
  desc?: string;
  on: boolean;
  onChange: (on: boolean) => void;
  disabled?: boolean;
}

/** A setting row with a switch named after the row's title. */
export function SwitchRow({ title, desc, on, onChange, disabled }: SwitchRowProps) {
  return (
    <SettingRow title={title} desc={desc}>
      <Switch on={on} onChange={onChange} label={title} disabled={disabled} />
    </SettingRow>
  );
}
