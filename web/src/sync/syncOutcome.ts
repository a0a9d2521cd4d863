// What a failed sync run shows: the sync state and the error text, from the failure's message.

export const SESSION_EXPIRED_TEXT = "Tu sesión de Google venció. Volvé a iniciar sesión.";

const ERROR_TEXT_MAX = 140;
const SESSION = /SESSION_EXPIRED|NO_SESSION/;
// The platform's fetch failures ("Failed to fetch", "Load failed", "NetworkError…") and the
// native tier's "Sin conexión con Google: …" texts.
const NO_CONNECTION = /fetch|network|conexión|Failed/i;

export interface SyncFailure {
  sync: "offline" | "error";
  syncError: string | null;
}

export function failureMessage(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/** The state and text of a failed run. */
export function syncOutcome(error: unknown): SyncFailure {
  const message = failureMessage(error);
  if (SESSION.test(message)) return { sync: "error", syncError: SESSION_EXPIRED_TEXT };
  if (NO_CONNECTION.test(message)) return { sync: "offline", syncError: null };
  return { sync: "error", syncError: Array.from(message).slice(0, ERROR_TEXT_MAX).join("") };
}

/** The failure says the Google session is gone: nothing reaches Drive until the user signs in again. */
export function isSessionFailure(error: unknown): boolean {
  return SESSION.test(failureMessage(error));
}
