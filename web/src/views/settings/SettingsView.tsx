// The settings view: an index of eight tabs, each with a summary of its current values, and one
// page per tab. The pages write this machine's settings through the store; the panel root applies
// them.
import type { ReactNode } from "react";
import { useShallow } from "zustand/react/shallow";
import { useStore } from "../../store";
import { DetailHeader } from "../../ui/DetailHeader";
import { useUpdater } from "../../update";
import { Icon } from "../icons/Icon";
import { MakerMark } from "./MakerMark";
import { AboutPage } from "./pages/AboutPage";
import { AccountPage } from "./pages/AccountPage";
import { CloudsPage } from "./pages/CloudsPage";
import { DataPage } from "./pages/DataPage";
import { LookPage } from "./pages/LookPage";
import { NotifPage } from "./pages/NotifPage";
import { PanelPage } from "./pages/PanelPage";
import { StartupPage } from "./pages/StartupPage";
import { SetGroup } from "./parts";
import { findTab, tabSummary } from "./tabs";
import type { SettingsTab, SettingsTabKey } from "./tabs";

const PAGES: Record<SettingsTabKey, () => ReactNode> = {
  panel: PanelPage,
  look: LookPage,
  startup: StartupPage,
  account: AccountPage,
  clouds: CloudsPage,
  notif: NotifPage,
  data: DataPage,
  about: AboutPage,
};

const GROUPS: readonly { title?: string; keys: readonly SettingsTabKey[] }[] = [
  { title: "En tu pantalla", keys: ["panel", "look", "startup"] },
  { title: "Cuenta y datos", keys: ["account", "clouds", "notif", "data"] },
  { keys: ["about"] },
];

const open = (key: string | null) => useStore.getState().setSettingsTab(key);
const close = () => useStore.getState().closeDetail();

function TabLink({ tab, summary }: { tab: SettingsTab; summary: string }) {
  return (
    <button type="button" className="set-link" onClick={() => open(tab.key)}>
      <span className="set-ic">
        <Icon name={tab.icon} size={17} />
      </span>
      <span className="txt">
        <b>{tab.label}</b>
        <small>{summary}</small>
      </span>
      <Icon name="chevronRight" size={16} />
    </button>
  );
}

function SettingsIndex() {
  const input = useStore(useShallow((s) => ({ settings: s.settings, account: s.account, localOnly: s.localOnly })));
  const updater = useUpdater(useShallow((s) => ({ phase: s.phase, next: s.next, current: s.current })));
  return (
    <>
      <DetailHeader title="Ajustes" eyebrow="Vindle" onClose={close} />
      <div className="d-body set-page">
        {GROUPS.map((g) => (
          <SetGroup key={g.keys[0]} title={g.title}>
            <div className="set-card">
              {g.keys.map((key) => (
                <TabLink key={key} tab={findTab(key) as SettingsTab} summary={tabSummary(key, { ...input, updater })} />
              ))}
            </div>
          </SetGroup>
        ))}
        <div className="foot">
          <MakerMark onClick={() => open("about")} />
        </div>
      </div>
    </>
  );
}

export function SettingsView() {
  const tab = findTab(useStore((s) => s.settingsTab));
  if (!tab) return <SettingsIndex />;
  const Page = PAGES[tab.key];
  return (
    <>
      <DetailHeader title={tab.label} eyebrow="Ajustes" back={() => useStore.getState().backToSettings()} onClose={close} />
      <div className="d-body set-page">
        <Page />
      </div>
    </>
  );
}
