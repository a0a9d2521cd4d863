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

/**
 * The host system. "linux" and "win" share the PC look (corner radii, the island's height) and
 * texts; only "mac" has a look and texts of its own. Records carry it as their `device`.
 */
export type OsKind = "mac" | "win" | "linux";

function detectOs(ua: string): OsKind {
  if (/Mac|iPhone|iPad/.test(ua)) return "mac";
  return /Windows/.test(ua) ? "win" : "linux";
}

export const osKind: OsKind = detectOs(typeof navigator !== "undefined" ? navigator.userAgent ?? "" : "");

export const isMac: boolean = osKind === "mac";
