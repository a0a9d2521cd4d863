// The page's side of self-updates, run by the panel page only: when to check, offering each
// version once per run, downloading with progress, installing and restarting, and the popup's
// answers ("update-choice"). The state the settings view shows lives in the updater store.
//
// Module state (lost at every start): the known update (the last successful check's offer), the
// busy flag (a check or an installation runs; never both), the last version offered in the popup,
// and a "now" that arrived while a check ran. `startUpdater` owns the check timers and the choice
// listener; its stop function also cancels an installation waiting to install.
import { appVersion, processRestart, subscribe, updaterCheck, updaterDownload, updaterInstall } from "../bridge";
import { EV } from "../data/floatingMessages";
import type { UpdateChoice } from "../data/floatingMessages";
import { readUpdateChoice } from "../data/floatingPayloads";
import { failureText, isNotConfigured, readCheckAnswer, readDownloadChunk, readVersion } from "../data/updates";
import type { UpdateOffer } from "../data/updates";
import { BAD_ANSWER_TEXT, updateFailureOf } from "../data/updateFailure";
import { useUpdater } from "../store/updaterStore";
import type { UpdaterPatch } from "../store/updaterStore";
import { progressTracker } from "./downloadProgress";
import { openUpdateDialog, sendUpdateProgress } from "./updateDialog";

export const CHECK_TIMEOUT_MS = 20_000;
export const FIRST_CHECK_MS = 4_000;
export const CHECK_EVERY_MS = 21_600_000;
/** How long the popup shows the installing state before the program is replaced and restarted. */
export const INSTALL_PAUSE_MS = 600;

let known: UpdateOffer | null = null;
let busy = false;
let lastOffered: string | null = null;
let nowAfterCheck = false;
let pause: { timer: ReturnType<typeof setTimeout>; settle: (go: boolean) => void } | null = null;

const updater = () => useUpdater.getState();

/** Lays the patch over the updater state; a phase of the installation path is told to the popup. */
export function setUpdaterState(patch: UpdaterPatch): void {
  updater().patch(patch);
  const { phase } = patch;
  if (phase === "error") {
    sendUpdateProgress({ phase, progress: updater().progress ?? 0, failure: updateFailureOf(updater().error) });
  } else if (phase === "downloading" || phase === "installing") {
    sendUpdateProgress({ phase, progress: updater().progress ?? 0 });
  }
}

/** Opens the update offer in the popup window, when an update is known. */
export function offerUpdate(): void {
  if (!known) return;
  lastOffered = known.version;
  void openUpdateDialog({ state: "available", current: updater().current, next: known.version });
}

/** Asks the update server for a newer version. A manual check always answers in the popup. */
export async function checkForUpdate({ manual = false }: { manual?: boolean } = {}): Promise<void> {
  const s = updater();
  if (!s.enabled || busy || s.phase === "downloading" || s.phase === "installing") return;
  busy = true;
  s.checkStarted();
  try {
    const answer = readCheckAnswer(await updaterCheck(CHECK_TIMEOUT_MS));
    if (answer.kind === "invalid") throw new Error(BAD_ANSWER_TEXT);
    if (answer.kind === "none") {
      known = null;
      updater().checkFoundNone();
      if (manual) void openUpdateDialog({ state: "latest", current: updater().current });
    } else {
      known = answer.offer;
      updater().checkFound(known.version);
      if (manual || known.version !== lastOffered) offerUpdate();
    }
  } catch (e) {
    if (isNotConfigured(e)) {
      known = null;
      updater().disable();
    } else {
      updater().checkFailed(failureText(e));
      if (manual) void openUpdateDialog({ state: "check-error", current: updater().current, failure: updateFailureOf(updater().error) });
    }
  } finally {
    busy = false;
  }
  if (nowAfterCheck) {
    nowAfterCheck = false;
    answerNow();
  }
}

function pauseBeforeInstall(): Promise<boolean> {
  return new Promise((settle) => {
    const timer = setTimeout(() => {
      pause = null;
      settle(true);
    }, INSTALL_PAUSE_MS);
    pause = { timer, settle };
  });
}

function cancelPause(): void {
  if (!pause) return;
  clearTimeout(pause.timer);
  pause.settle(false);
  pause = null;
}

/** Downloads the known update with progress, installs it and restarts the program. */
export async function installUpdate(): Promise<void> {
  if (!known || busy) return;
  busy = true;
  setUpdaterState({ phase: "downloading", progress: 0 });
  try {
    const tracker = progressTracker();
    await updaterDownload((raw) => {
      const share = tracker.add(readDownloadChunk(raw));
      if (share !== null) setUpdaterState({ phase: "downloading", progress: share });
    });
    setUpdaterState({ phase: "installing", progress: 1 });
    if (!(await pauseBeforeInstall())) return;
    await updaterInstall();
    await processRestart();
  } catch (e) {
    setUpdaterState({ phase: "error", error: failureText(e) });
  } finally {
    busy = false;
  }
}

// "now" always gets an answer, so the popup never waits on "downloading 0 %" for nothing: while
// an installation runs it hears the current progress again, while a check runs the choice waits
// for the check's result, and without a known update it hears a failure.
function answerNow(): void {
  const s = updater();
  if (busy && s.phase === "checking") {
    nowAfterCheck = true;
  } else if (busy) {
    sendUpdateProgress({ phase: s.phase === "installing" ? "installing" : "downloading", progress: s.progress ?? 0 });
  } else if (!known) {
    sendUpdateProgress({ phase: "error", progress: s.progress ?? 0 });
  } else {
    void installUpdate();
  }
}

/** What the popup answered to the update dialog. */
export function handleUpdateChoice(choice: UpdateChoice): void {
  if (choice === "now") answerNow();
  else if (choice === "check") void checkForUpdate({ manual: true });
  // A failed check cleared the version on offer while the update stayed known: it comes back
  // with the phase, or the box would offer a version without its number.
  else if (known && updater().phase === "error") updater().offerKept(known.version);
}

/**
 * Reads the running version, listens to the popup's answers and checks 4 s after the start and
 * then every 6 hours. Does nothing where updates cannot be offered. Returns the stop function.
 */
export function startUpdater(): () => void {
  if (!updater().enabled) return () => {};
  appVersion().then((v) => updater().setCurrent(readVersion(v)), () => undefined);
  const off = subscribe(EV.updateChoice, (raw) => handleUpdateChoice(readUpdateChoice(raw)));
  const first = setTimeout(() => void checkForUpdate(), FIRST_CHECK_MS);
  const every = setInterval(() => void checkForUpdate(), CHECK_EVERY_MS);
  return () => {
    clearTimeout(first);
    clearInterval(every);
    off();
    cancelPause();
  };
}
