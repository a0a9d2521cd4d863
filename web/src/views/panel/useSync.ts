// The panel root's side of sync: the scheduler runs while the state is loaded, the stage is "app"
// and a Google account is in use, and restarts when any of these changes (a new account object
// counts); the in-page event "vindle:logout" signs the user out.
import { useEffect } from "react";
import { useStore } from "../../store";
import { logout, startSyncLoop } from "./sync";

export const LOGOUT_EVENT = "vindle:logout";

export function useSync(loaded: boolean): void {
  const stage = useStore((s) => s.stage);
  const account = useStore((s) => s.account);
  const localOnly = useStore((s) => s.localOnly);

  useEffect(() => {
    if (!loaded || stage !== "app" || account === null || localOnly) return;
    return startSyncLoop();
  }, [loaded, stage, account, localOnly]);

  useEffect(() => {
    const onLogout = () => void logout();
    window.addEventListener(LOGOUT_EVENT, onLogout);
    return () => window.removeEventListener(LOGOUT_EVENT, onLogout);
  }, []);
}
