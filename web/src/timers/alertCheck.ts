// The check for reminders and habit nudges, every 30 seconds while the panel runs. Each alert that
// `dueAlerts` finds fires once per key in this page: a reminder shows the panel (slid out when it
// auto-hides), flashes the "aviso" mood, chimes when sounds are on and raises its notice; a nudge
// does the same but leaves the panel as it is. A notice's button acts only on the state it was
// raised for: "Hecho" never reopens an item that was marked done meanwhile, and a nudge's button
// adds nothing once the day's goal is met.
//
// A check reads only the items that could be due: those due from yesterday to the day after
// tomorrow (a lead is at most a day; a day may be 23 or 25 hours long) and the routines, both
// from the store's index, so its cost follows what is due, not the size of the document.
import { openExternal } from "../bridge";
import { addDays, dayKey } from "../data/dates";
import type { Item } from "../data/records";
import { selectDay, selectItem, selectList, selectListItemIds, type AppStore, type ReadonlyStore } from "../store";
import { dueAlerts, type Alert } from "./alerts";
import { pageEngineEnv, raiseNotice, type EngineEnv } from "./engineEnv";
import { needsDone } from "./reminders";

export const ALERT_CHECK_MS = 30_000;
const ALERT_MOOD_MS = 4000;

export interface AlertEnv extends EngineEnv {
  /** Opens a meeting link in the system's browser. */
  openExternal(url: string): Promise<void>;
}

export const pageAlertEnv: AlertEnv = { ...pageEngineEnv, openExternal };

/** Whether the item still waits for what the notice offers, read when its button is pressed. */
function stillOpen(store: ReadonlyStore, itemId: string, now: number, routine: boolean): boolean {
  const s = store.getState();
  const item = selectItem(s, itemId);
  if (!item || item.deleted) return false;
  return needsDone(item, routine ? "rutinas" : selectList(s, item.listId)?.type, now);
}

function actionOf(env: AlertEnv, alert: Alert): () => void {
  const { store } = env;
  if (alert.kind === "nudge") {
    return () => {
      if (stillOpen(store, alert.itemId, env.now(), true)) store.getState().bumpHabit(alert.itemId, 1);
    };
  }
  const action = alert.action;
  if (action.kind === "join") {
    // The user asked to join: a link the system could not open is told, not dropped.
    return () =>
      void env.openExternal(action.url).catch((e: unknown) =>
        store.getState().toast({ title: "No se pudo abrir el enlace", body: e instanceof Error ? e.message : String(e) }),
      );
  }
  return () => {
    if (stillOpen(store, alert.itemId, env.now(), false)) store.getState().toggleDone(alert.itemId);
  };
}

/**
 * The active items a check at `now` looks at: those due near today, by due day and then in the
 * document's order, followed by the routines of active lists, by list and then in the document's
 * order; each item once.
 */
export function alertCandidates(s: Pick<AppStore, "index" | "data">, now: number): Item[] {
  const today = dayKey(new Date(now));
  const found = new Map<string, Item>();
  for (const offset of [-1, 0, 1, 2]) {
    for (const item of selectDay(s, addDays(today, offset))?.items ?? []) found.set(item.id, item);
  }
  for (const list of s.index.activeLists) {
    if (list.type !== "rutinas") continue;
    for (const id of selectListItemIds(s, list.id)) {
      const item = selectItem(s, id);
      if (item) found.set(id, item);
    }
  }
  return [...found.values()];
}

/** One check at `env.now()`; `fired` holds the keys already fired in this page and grows. */
export function runAlertCheck(env: AlertEnv, fired: Set<string>): void {
  const { store } = env;
  const s = store.getState();
  const { rem, meet } = s.settings.notif;
  const now = env.now();
  const alerts = dueAlerts({ items: alertCandidates(s, now), lists: s.data.lists, notif: { rem, meet }, fired, now });
  for (const alert of alerts) {
    fired.add(alert.key);
    const st = store.getState();
    if (alert.kind === "reminder") st.showPanel({ reveal: true });
    st.flashMood("aviso", ALERT_MOOD_MS);
    if (st.settings.notif.sound) env.chime("aviso");
    raiseNotice(env, { title: alert.title, body: alert.body, action: alert.action.label }, actionOf(env, alert));
  }
}

/** Checks at once and then every 30 s until the returned function is called. */
export function startReminderCheck(fired: Set<string>, env: AlertEnv = pageAlertEnv): () => void {
  runAlertCheck(env, fired);
  const id = setInterval(() => runAlertCheck(env, fired), ALERT_CHECK_MS);
  return () => clearInterval(id);
}
