// How a floating window's page hears the panel: it subscribes to its events from mount to unmount
// and, once every listener is in place, tells the program it is ready (so the events queued for
// it arrive) and runs `onReady` (where a page tells the panel to send its first payload).
import { useEffect, useRef } from "react";
import { emit, invoke, listen, markReady } from "../../bridge";

export type EventHandlers = Record<string, (payload: unknown) => void>;

/**
 * Subscribes to the events named by the keys of `handlers`. The subscription is made once; the
 * newest handler of each event is called. Under StrictMode's mount, unmount and mount again, only
 * the live subscription survives and `onReady` runs once. With `enabled` false (a component drawn
 * inside another window's page) it subscribes to nothing and says nothing.
 */
export function useHostEvents(handlers: EventHandlers, onReady?: () => void, enabled = true): void {
  const latest = useRef(handlers);
  latest.current = handlers;
  const ready = useRef(onReady);
  ready.current = onReady;

  useEffect(() => {
    if (!enabled) return;
    let live = true;
    let offs: (() => void)[] = [];
    const names = Object.keys(latest.current);
    Promise.all(names.map((name) => listen(name, (payload) => latest.current[name]?.(payload))))
      .then((subscriptions) => {
        if (!live) {
          for (const off of subscriptions) off();
          return;
        }
        offs = subscriptions;
        markReady();
        ready.current?.();
      })
      .catch((e: unknown) => console.error("No se pudo escuchar los eventos del panel", e));
    return () => {
      live = false;
      for (const off of offs) off();
      offs = [];
    };
  }, [enabled]);
}

/** Follows the panel's colour scheme on this window's root element. */
export function setRootMode(dark: boolean): void {
  document.documentElement.setAttribute("data-mode", dark ? "dark" : "light");
}

/** Sends an event whose loss costs nothing but a repeat click: a failure is ignored. */
export function emitQuietly(event: string, payload?: unknown): void {
  emit(event, payload).catch(() => {});
}

/** Invokes a window command whose failure leaves the window as it was: the failure is ignored. */
export function invokeQuietly(command: string, args: object = {}): void {
  invoke(command, args).catch(() => {});
}
