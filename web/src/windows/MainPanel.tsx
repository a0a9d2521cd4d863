// The panel root: loads and saves the persisted state, applies the theme and glass, places and
// shows the panel window, and renders the navigation with the detail pane beside it. Its keys,
// shortcuts, tray and floating windows are wired by the hooks of views/panel it calls.
import { useEffect } from "react";
import type { CSSProperties } from "react";
import { useShallow } from "zustand/react/shallow";
import {
  isNativeShell, markReady, onFocusChanged, setAlwaysOnTop, setAutostart,
  setCenteredWindow, setGlass, setPanelLayout,
} from "../bridge";
import { useStore } from "../store";
import { EmptyState } from "../ui/EmptyState";
import { Tooltip } from "../ui/Tooltip";
import { WebIsland } from "../views/island/WebIsland";
import { CollapsedRail } from "../views/nav/CollapsedRail";
import { SideNav } from "../views/nav/SideNav";
import { TopBar } from "../views/nav/TopBar";
import { Onboarding } from "../views/onboarding/Onboarding";
import { Overlays } from "../views/overlays/Overlays";
import { DetailRouter } from "../views/panel/DetailRouter";
import { onPanelFocus } from "../views/panel/focusRules";
import { topPanelPointer } from "../views/panel/islandBridge";
import { panelSizes, windowRequest } from "../views/panel/layout";
import { useLoad, usePanelPainted, useSaving } from "../views/panel/persistence";
import { useSync } from "../views/panel/useSync";
import { applyTheme } from "../views/panel/theme";
import { useFloatingWindows } from "../views/panel/useFloatingWindows";
import { usePanelInput } from "../views/panel/usePanelInput";
import { useUpdatesAndDownloads } from "../views/panel/useUpdatesAndDownloads";
import { useAutohideTimer } from "../views/panel/useAutohideTimer";
import { useTimekeeping } from "../views/panel/useTimekeeping";
import { useWindowPresence } from "../views/panel/useWindowPresence";

const DARK_QUERY = "(prefers-color-scheme: dark)";

function systemDark(): boolean {
  return typeof window.matchMedia === "function" && window.matchMedia(DARK_QUERY).matches;
}

function useTheme() {
  const s = useStore((st) => st.settings);
  const { theme, textSize, density, reduceTransparency, glass, toneDark, toneLight, mascotAnim } = s;
  useEffect(() => {
    const settings = { theme, textSize, density, reduceTransparency, glass, toneDark, toneLight, mascotAnim };
    const apply = () => {
      const dark = applyTheme(document.documentElement, settings, systemDark());
      void setGlass(dark, reduceTransparency);
    };
    apply();
    const mq = typeof window.matchMedia === "function" ? window.matchMedia(DARK_QUERY) : null;
    mq?.addEventListener("change", apply);
    return () => mq?.removeEventListener("change", apply);
  }, [theme, textSize, density, reduceTransparency, glass, toneDark, toneLight, mascotAnim]);
}

// The window requests below carry no user data and are asked again later, so a refusal is written
// to the program's log (the page's console) and not shown to the user.
const logged = (what: string) => (e: unknown) => console.error(`[vindle] ${what}:`, e);

function useWindowPlacement(loaded: boolean) {
  const stage = useStore((s) => s.stage);
  const settings = useStore((s) => s.settings);
  const sizes = useStore(useShallow((s) => panelSizes(s, isNativeShell)));
  const hidden = useStore((s) => s.hidden);
  const quiet = useStore((s) => s.quiet);
  const { monitor, side, mode, onTop, autostart } = settings;
  const { top, panelWidth, navWidth, strip } = sizes;
  const requestVisible = useWindowPresence();

  useEffect(() => {
    if (!loaded) return;
    const req = windowRequest(useStore.getState(), { ...sizes });
    // A refused placement is asked again at the next change of stage or size.
    if (req.kind === "centered") {
      setCenteredWindow(req.width, req.height).catch(logged("set_centered_window"));
      setAlwaysOnTop(false).catch(logged("set_always_on_top"));
      return;
    }
    setPanelLayout(req.layout).catch(logged("set_panel_layout"));
    setAlwaysOnTop(req.onTop).catch(logged("set_always_on_top"));
    // sizes is rebuilt on every render; its fields are the dependencies.
  }, [loaded, stage, top, monitor, side, mode, onTop, panelWidth, navWidth, strip]);

  useEffect(() => {
    if (!loaded || stage !== "app") return;
    requestVisible(!hidden, !(top && quiet));
  }, [loaded, stage, hidden, quiet, top, requestVisible]);

  useEffect(() => {
    if (!loaded || stage !== "app") return;
    // The setting is kept either way and asked for again at every start; a refusal goes to the log.
    setAutostart(autostart).catch(logged("autostart"));
  }, [loaded, stage, autostart]);
}

function useShellEvents() {
  useEffect(() => {
    document.body.classList.toggle("web", !isNativeShell);
    let off: (() => void) | null = null;
    let live = true;
    void onFocusChanged((focused) => onPanelFocus(useStore, focused)).then((u) => {
      if (live) off = u;
      else u();
    });
    markReady();
    return () => {
      live = false;
      off?.();
    };
  }, []);
}

function TopPanel() {
  const hidden = useStore((s) => s.hidden);
  return (
    <>
      {!isNativeShell && <WebIsland />}
      {(isNativeShell || !hidden) && (
        <div className="panel top" onMouseDown={() => useStore.getState().takeOverQuietPanel()} {...topPanelPointer}>
          <TopBar />
          <section id="detail">
            <div className="dwrap">
              <DetailRouter top />
            </div>
          </section>
          <Overlays />
        </div>
      )}
    </>
  );
}

function SidePanel() {
  const collapsed = useStore((s) => s.collapsed);
  const side = useStore((s) => s.settings.side);
  const mode = useStore((s) => s.settings.mode);
  const sizes = useStore(useShallow((s) => panelSizes(s, isNativeShell)));
  const leave = useAutohideTimer();

  if (sizes.strip) {
    const reveal = () => {
      leave.pointedIn();
      useStore.getState().revealPanel();
    };
    return (
      <div className="edge-strip" role="button" aria-label="Mostrar Vindle" onPointerEnter={reveal} onClick={reveal}>
        <i />
      </div>
    );
  }
  const cls = ["panel", `side-${side}`, mode === "docked" && "docked"].filter(Boolean).join(" ");
  const style = { "--navw": `${sizes.navWidth}px`, "--panel-w": `${sizes.panelWidth}px` } as CSSProperties;
  return (
    <div className={cls} style={style} {...leave.handlers}>
      <nav id="nav" aria-label="Navegación de Vindle">
        {collapsed ? <CollapsedRail /> : <SideNav />}
      </nav>
      {sizes.detailOpen && (
        <section id="detail">
          <div className="dwrap">
            <DetailRouter top={false} />
          </div>
        </section>
      )}
      <Overlays />
    </div>
  );
}

export function MainPanel() {
  const loadError = useLoad();
  const loaded = useStore((s) => s.loaded);
  const stage = useStore((s) => s.stage);
  const top = useStore((s) => s.settings.place === "top");
  useSaving(loaded);
  useSync(loaded);
  usePanelPainted(loaded, loadError !== null);
  useTheme();
  useFloatingWindows();
  useTimekeeping(loaded && stage === "app");
  useShellEvents();
  useWindowPlacement(loaded);
  usePanelInput(loaded);
  useUpdatesAndDownloads(loaded);

  if (!loaded) {
    if (!loadError) return null;
    return (
      <div className="panel load-error">
        <div className="d-body center">
          {/* The program's reason says what the user can do (a read-only folder, a file that is not a file). */}
          <EmptyState title="No se pudieron leer tus datos" text={loadError.trim() || "Cerrá Vindle y volvé a abrirlo. No se guardó nada encima."} />
        </div>
      </div>
    );
  }
  if (stage !== "app") {
    return (
      <>
        <Onboarding />
        <Overlays />
        <Tooltip />
      </>
    );
  }
  return (
    <>
      {top ? <TopPanel /> : <SidePanel />}
      <Tooltip />
    </>
  );
}
