// The panel root's side of keeping the state on disk: it loads once per page, saves through the
// settings store, writes a pending change at once when the page is hidden or the program asks
// before quitting ("flush-save", answered with "save-flushed"), stops saving when a render broke,
// and tells the program when the panel first painted ("panel-painted").
import { useEffect, useRef, useState } from "react";
import { emit, isNativeShell, listen, storeCopyAside, storeGet, storeOpen, storeSetText } from "../../bridge";
import { flushPendingEdits } from "../../editor/pendingEdits";
import { useStore } from "../../store";
import { loadSavedState, startSaveRule } from "../../store/persistence";
import type { Loaded, SaveRule } from "../../store/persistence";
import { onRenderCrash } from "../../windows/ErrorBoundary";
import { hasSession } from "../../sync/googleSession";

let loading: Promise<Loaded> | null = null;
// The load mended the stored state: the save rule writes it once when it starts.
let saveOwed = false;

// The load runs once per page, however often the root mounts (React's strict mode mounts twice).
function loadOnce(): Promise<Loaded> {
  loading ??= loadSavedState(useStore, {
    open: storeOpen,
    read: () => storeGet("state"),
    copyAside: storeCopyAside,
    inShell: isNativeShell,
    hasSession,
  }).then((loaded) => {
    saveOwed = loaded.saveOwed;
    // The end of the load in the program's log, with what it had to tell the user (a copy kept
    // aside, a file moved away): a display test waits for this line before it looks for a notice.
    const notices = useStore.getState().toasts.length;
    console.info(`[vindle] panel: state loaded, ${notices} ${notices === 1 ? "notice" : "notices"} shown`);
    return loaded;
  });
  return loading;
}

/** Starts the load; answers the error text when the store could not be read. */
export function useLoad(): string | null {
  const [error, setError] = useState<string | null>(null);
  useEffect(() => {
    let live = true;
    loadOnce().catch((e: unknown) => {
      // The store could not be read: stay unloaded, so nothing is ever written over the file.
      if (live) setError(e instanceof Error ? e.message : String(e));
    });
    return () => {
      live = false;
    };
  }, []);
  return error;
}

/** The save rule from the load on, and the ways a pending save is written at once. */
export function useSaving(loaded: boolean): void {
  const rule = useRef<SaveRule | null>(null);

  // Listening starts at mount, before the page tells the program it is ready, so a quit that
  // comes early is answered too (at once, when nothing is pending).
  useEffect(() => {
    let off: (() => void) | null = null;
    let live = true;
    void listen("flush-save", () => {
      flushPendingEdits();
      const pending = rule.current ? rule.current.flush() : Promise.resolve();
      void pending.finally(() => emit("save-flushed", null));
    }).then((u) => {
      if (live) off = u;
      else u();
    });
    const stopCrash = onRenderCrash(() => rule.current?.halt());
    return () => {
      live = false;
      off?.();
      stopCrash();
    };
  }, []);

  useEffect(() => {
    if (!loaded) return;
    const r = startSaveRule(useStore, (text) => storeSetText("state", text), saveOwed);
    saveOwed = false;
    rule.current = r;
    // Edits still waiting for their own delayed save (a note's body) go into this write.
    const flush = () => {
      flushPendingEdits();
      void r.flush();
    };
    const onVisibility = () => {
      if (document.visibilityState === "hidden") flush();
    };
    document.addEventListener("visibilitychange", onVisibility);
    window.addEventListener("pagehide", flush);
    return () => {
      document.removeEventListener("visibilitychange", onVisibility);
      window.removeEventListener("pagehide", flush);
      r.stop();
      if (rule.current === r) rule.current = null;
    };
  }, [loaded]);
}

let painted = false;

function tellPainted(): void {
  if (painted) return;
  painted = true;
  // Only a hint that lets the hidden windows load sooner; the program loads them anyway after a
  // few seconds, and outside the program there is no one to tell.
  void emit("panel-painted", null).catch(() => undefined);
}

/**
 * Tells the program once that the panel has painted with its state, so it can load the hidden
 * windows: two frames after the first loaded render, or at once when there is nothing to paint
 * (a hidden top panel, onboarding) or the load failed.
 */
export function usePanelPainted(loaded: boolean, failed: boolean): void {
  useEffect(() => onRenderCrash(tellPainted), []);
  useEffect(() => {
    if (failed) return tellPainted();
    if (!loaded) return;
    const s = useStore.getState();
    if (s.stage !== "app" || s.hidden) return tellPainted();
    let frame = requestAnimationFrame(() => {
      frame = requestAnimationFrame(tellPainted);
    });
    return () => cancelAnimationFrame(frame);
  }, [loaded, failed]);
}
