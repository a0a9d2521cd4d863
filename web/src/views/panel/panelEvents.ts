// Small helpers for the panel's sides of the floating windows: subscribing to several events at
// once, and the colour scheme the panel shows, which every floating window follows.
import { listen } from "../../bridge";

export type Handlers = Record<string, (payload: unknown) => void>;

/**
 * Subscribes to each event of `handlers`; the stop function removes every subscription, including
 * those that were still being made when it ran.
 */
export function listenAll(handlers: Handlers): () => void {
  let live = true;
  const offs: (() => void)[] = [];
  for (const [name, handler] of Object.entries(handlers)) {
    listen(name, handler).then(
      (off) => {
        if (live) offs.push(off);
        else off();
      },
      (e: unknown) => console.error("No se pudo escuchar " + name, e),
    );
  }
  return () => {
    live = false;
    for (const off of offs.splice(0)) off();
  };
}

/** The panel's root element shows the dark theme. */
export function rootIsDark(): boolean {
  return document.documentElement.getAttribute("data-mode") === "dark";
}
