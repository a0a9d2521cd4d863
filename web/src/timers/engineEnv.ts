// What the engine's ticker and the reminder check work with: the store, the clock and the chime,
// the page's own by default and stand-ins in tests; and the one way they raise a notice. Each
// notice is also written to the developer console, which the native shell's debug log shows: a
// notice raised while nobody looked leaves a trace there.
import { useStore } from "../store";
import { playChime, type ChimeKind } from "./chime";
import type { ControlEnv } from "./controls";
import type { Notice } from "./tick";

export interface EngineEnv extends ControlEnv {
  /** Plays a chime; callers check `settings.notif.sound` first. */
  chime(kind: ChimeKind): void;
  /** Writes one line of diagnostics. */
  trace(line: string): void;
}

export const pageEngineEnv: EngineEnv = {
  store: useStore,
  now: () => Date.now(),
  chime: playChime,
  trace: (line) => console.info(line),
};

/** A toast with one button that runs `run`. */
export function raiseNotice(env: EngineEnv, notice: Notice, run: () => void): void {
  env.trace(`[vindle] notice: ${notice.title}`);
  env.store.getState().toast({ title: notice.title, body: notice.body, actions: [{ label: notice.action, run }] });
}
