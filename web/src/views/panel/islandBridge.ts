// The panel's side of the island: what the pill at the top of the screen shows (the running
// clock, the nearest countdown, or today's open tasks), whether it shows at all, the notices under
// it in the top placement, and what pointing at it and clicking it do to the panel. A panel
// opened by pointing hides again 700 ms after the pointer leaves the pill and the panel.
//
// Module state of the panel page: the last mood handed over, the last model sent and the hide
// timer. The bridge owns its subscription, its one-second resend and its listeners, and stops them.
// A model equal to the last one sent is not sent again: each send wakes the island's page and the
// program, and an unchanged pill has nothing to redraw.
import { isNativeShell, osKind } from "../../bridge";
import { dayKey } from "../../data/dates";
import { CMD, EV, toToastView } from "../../data/floatingMessages";
import type { IslandModel } from "../../data/floatingMessages";
import { readIslandOpen } from "../../data/floatingPayloads";
import { overdueTaskCount, selectDay, useStore } from "../../store";
import type { AppStore, ReadonlyStore } from "../../store";
import { formatClock, isRunning, remainingMs } from "../../timers/clock";
import { emitQuietly, invokeQuietly } from "../../windows/floating/useHostEvents";
import { listenAll, rootIsDark } from "./panelEvents";

export const ISLAND_HIDE_MS = 700;
export const ISLAND_RESEND_MS = 1000;

type SummaryFields = Pick<AppStore, "focus" | "timers" | "index" | "hidden">;
export type IslandSummary = Pick<IslandModel, "mood" | "right" | "ticking" | "brk" | "open">;

export function isTopPlacement(s: Pick<AppStore, "settings">): boolean {
  return s.settings.place === "top";
}

/** Open tasks due today or earlier: not done, of a list whose type counts as tasks. */
function openTasksDue(s: Pick<AppStore, "index">, today: string): number {
  return overdueTaskCount(s.index, today) + (selectDay(s, today)?.openTasks ?? 0);
}

/** The pill's text: the focus clock, else the nearest countdown, else "Hoy" and the open tasks. */
export function islandSummary(mood: string, s: SummaryFields = useStore.getState(), now: number = Date.now()): IslandSummary {
  const open = !s.hidden;
  const brk = s.focus.phase === "break";
  if (s.focus.phase !== "idle") {
    return { mood, right: formatClock(remainingMs(s.focus, now)), ticking: isRunning(s.focus), brk, open };
  }
  let nearest = null;
  for (const t of s.timers) {
    if (!t.done && (nearest === null || remainingMs(t, now) < remainingMs(nearest, now))) nearest = t;
  }
  if (nearest) return { mood, right: formatClock(remainingMs(nearest, now)), ticking: isRunning(nearest), brk, open };
  const n = openTasksDue(s, dayKey(new Date(now)));
  return { mood, right: n > 0 ? `Hoy · ${n}` : "Hoy", ticking: false, brk, open };
}

/**
 * Whether the island shows: only in the top placement past onboarding, and then always, or in
 * the mode "auto" while a clock runs or waits, a notice is up or the panel is open.
 */
export function islandShows(s: AppStore, summary: IslandSummary, toasts: number): boolean {
  if (!isTopPlacement(s) || s.stage !== "app") return false;
  const active = summary.ticking || s.focus.phase !== "idle" || toasts > 0 || s.timers.some((t) => t.done);
  return s.settings.islandMode !== "auto" || active || !s.hidden;
}

/** The whole model the island page draws. */
export function islandModel(s: AppStore, mood: string, look: { dark: boolean; tone: string }, now: number = Date.now()): IslandModel {
  const summary = islandSummary(mood, s, now);
  const toasts = isTopPlacement(s) && s.stage === "app" ? s.toasts.map(toToastView) : [];
  return {
    ...summary,
    show: islandShows(s, summary, toasts.length),
    dark: look.dark,
    os: osKind,
    monitor: s.settings.monitor,
    glass: s.settings.reduceTransparency ? 1 : s.settings.glass,
    tone: look.tone,
    still: !s.settings.mascotAnim,
    toasts,
  };
}

let lastMood = "contento";
let lastSent = "";

/** Sends the island its model when it differs from the last one sent, or always with `force`. */
export function sendIslandUpdate(store: ReadonlyStore = useStore, force = false): void {
  if (!isNativeShell) return;
  const root = document.documentElement;
  const model = islandModel(store.getState(), lastMood, { dark: rootIsDark(), tone: root.style.getPropertyValue("--g-tone").trim() });
  const text = JSON.stringify(model);
  if (text === lastSent && !force) return;
  lastSent = text;
  emitQuietly(EV.islandUpdate, model);
  if (!model.show) invokeQuietly(CMD.hideIsland);
}

/** The panel's mascot mood changed: the island follows it. */
export function setIslandMood(mood: string): void {
  if (mood === lastMood) return;
  lastMood = mood;
  sendIslandUpdate();
}

let hideTimer: ReturnType<typeof setTimeout> | null = null;

/** Hides a top panel that was opened by pointing, once the pointer stayed away long enough. */
export const islandHideTimer = {
  schedule(ms: number = ISLAND_HIDE_MS): void {
    islandHideTimer.cancel();
    hideTimer = setTimeout(() => {
      hideTimer = null;
      useStore.getState().islandHideTimeout();
    }, ms);
  },
  cancel(): void {
    if (hideTimer) clearTimeout(hideTimer);
    hideTimer = null;
  },
};

/** The top panel's pointer: inside it, a quietly opened panel stays; leaving it starts the timer. */
export const topPanelPointer = {
  onPointerEnter: (): void => islandHideTimer.cancel(),
  onPointerLeave: (): void => {
    if (useStore.getState().quiet) islandHideTimer.schedule();
  },
};

/**
 * What the island's model is built from. The data document is compared by identity (the store
 * gives it a new object on every change), so no change costs a pass over the document; the rest
 * is small and compared by value.
 */
function changeKey(s: AppStore): readonly unknown[] {
  const st = s.settings;
  const small = JSON.stringify([
    st.place, st.islandMode, st.theme, st.glass, st.toneDark, st.toneLight, st.mascotAnim, st.monitor,
    s.stage, s.hidden, s.toasts.map((t) => t.id), s.focus, s.timers,
  ]);
  return [small, s.data];
}

function sameKey(a: readonly unknown[], b: readonly unknown[]): boolean {
  return a.length === b.length && a.every((v, i) => v === b[i]);
}

/** A clock whose text moves on: a running focus phase or countdown, in the top placement. */
function clockMoves(s: AppStore): boolean {
  if (!isTopPlacement(s)) return false;
  return (s.focus.phase !== "idle" && isRunning(s.focus)) || s.timers.some((t) => !t.done && isRunning(t));
}

/**
 * Sends the island a new model whenever what it shows may have changed, checking once a second
 * only while a clock's text moves in the top placement; answers "island-ready"; opens the panel
 * when the pill is pointed at (if allowed) or clicked, and hides a quietly opened panel after the
 * pointer left. Outside the program it does nothing. The stop function also hides the island.
 */
export function startIslandBridge(store: ReadonlyStore = useStore): () => void {
  if (!isNativeShell) return () => {};
  let last: readonly unknown[] = [];
  let ticker: ReturnType<typeof setInterval> | null = null;
  const followClock = (s: AppStore) => {
    const moves = clockMoves(s);
    if (moves && ticker === null) ticker = setInterval(() => sendIslandUpdate(store), ISLAND_RESEND_MS);
    if (!moves && ticker !== null) {
      clearInterval(ticker);
      ticker = null;
    }
  };
  const unsubscribe = store.subscribe((s) => {
    followClock(s);
    const key = changeKey(s);
    if (sameKey(key, last)) return;
    last = key;
    sendIslandUpdate(store);
  });
  followClock(store.getState());
  const stop = listenAll({
    [EV.islandReady]: () => sendIslandUpdate(store, true),
    [EV.islandOpen]: (raw) => {
      const { focus } = readIslandOpen(raw);
      const s = store.getState();
      if (!isTopPlacement(s) || (!focus && !s.settings.islandHover)) return;
      islandHideTimer.cancel();
      s.islandOpen(focus);
    },
    [EV.islandLeave]: () => islandHideTimer.schedule(),
  });
  return () => {
    unsubscribe();
    if (ticker !== null) clearInterval(ticker);
    stop();
    islandHideTimer.cancel();
    invokeQuietly(CMD.hideIsland);
    lastSent = "";
  };
}
