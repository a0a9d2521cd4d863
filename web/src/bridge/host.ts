// The host object the program injects into its own pages, and the facts about the host that every
// page reads. Only bridge/ touches the object; the facts are fixed when this module is evaluated.

export interface VindleHost {
  readonly label: string;
  invoke(cmd: string, args?: object): Promise<unknown>;
  listen(event: string, cb: (payload: unknown) => void): () => void;
  emit(event: string, payload?: unknown): Promise<void>;
  emitTo(label: string, event: string, payload?: unknown): Promise<void>;
  ready(): void;
}

declare global {
  interface Window {
    __VINDLE_HOST__?: VindleHost;
  }
}

function findHost(): VindleHost | null {
  if (typeof window === "undefined") return null;
  const h = window.__VINDLE_HOST__;
  return h !== null && typeof h === "object" ? h : null;
}

/** The host object, or null in a plain browser. */
export const host: VindleHost | null = findHost();

/** True when the page runs inside the program. */
export const isNativeShell: boolean = host !== null;

export type OsKind = "mac" | "win";

export const osKind: OsKind =
  typeof navigator !== "undefined" && /Mac|iPhone|iPad/.test(navigator.userAgent ?? "") ? "mac" : "win";

export const isMac: boolean = osKind === "mac";
