// What the panel starts with, from the stored state: the sign-in check and the start-up
// corrections (collapsed at start, the top panel hidden behind the island, the sync status and
// the first view).
import type { PersistedState, UnknownMembers } from "../data/persisted";
import type { Route } from "./route";
import type { SyncState } from "./types";

export interface StartState {
  persisted: PersistedState;
  unknown: UnknownMembers;
  hidden: boolean;
  sync: SyncState;
  view: Route | null;
}

export interface SessionCheck {
  inShell: boolean;
  /** Whether the program still holds a Google sign-in (false when it cannot tell). */
  hasSession(): Promise<boolean>;
}

/** The start state for a stored state; a sign-in that is no longer stored sends the user back to the welcome. */
export async function startState(stored: PersistedState, check: SessionCheck, unknown: UnknownMembers): Promise<StartState> {
  let p = stored;
  if (p.stage !== "welcome" && !p.localOnly && check.inShell && !(await check.hasSession())) {
    // The data stays, and stays that account's until it signs in again.
    p = { ...p, stage: "welcome", account: null, dataOwner: p.account?.email || p.dataOwner };
  }
  const startCollapsed = p.settings.startCollapsed === true;
  const app = p.stage === "app";
  return {
    persisted: { ...p, collapsed: startCollapsed || p.collapsed },
    unknown,
    hidden: app && p.settings.place === "top",
    sync: p.localOnly ? "local" : "ok",
    view: app && !startCollapsed ? { kind: "today" } : null,
  };
}
