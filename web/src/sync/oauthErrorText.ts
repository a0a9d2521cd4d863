// What the panel says when Google's redirect carries an `error`. The value arrives through the
// loopback listener, which any process on this machine can reach, and the consent address (with
// its state) is visible to every user in the process list: the panel never shows it. Only the
// error codes Google may send (OAuth 2.0's authorisation-error codes) have texts of their own;
// any other value gets one fixed text, and the value itself goes to the log, quoted and escaped so
// it stays one line that cannot steer a terminal.
import { quoteForLog } from "../data/logText";

/** The error codes of an authorisation redirect, each with what the user is told. */
export const OAUTH_ERROR_TEXTS: Readonly<Record<string, string>> = {
  access_denied: "Cancelaste el inicio de sesión en Google.",
  invalid_request: "Google no aceptó el pedido de inicio de sesión. Probá de nuevo.",
  unauthorized_client: "Esta copia de Vindle no está autorizada para iniciar sesión con Google.",
  unsupported_response_type: "Google no acepta la forma en que Vindle pide el inicio de sesión.",
  invalid_scope: "Google no aceptó los permisos que pide Vindle.",
  server_error: "Google tuvo un problema al iniciar sesión. Probá de nuevo más tarde.",
  temporarily_unavailable: "Google no está disponible en este momento. Probá de nuevo en unos minutos.",
};

/** Any error value that is none of the codes above. */
export const UNKNOWN_OAUTH_ERROR = "Google no pudo completar el inicio de sesión. Probá de nuevo.";

// How much of an unknown value reaches the log: enough to recognise it, not a flood.
const LOGGED_CHARS = 200;

/** The panel's text for the redirect's `error`; an unknown value is logged, never shown. */
export function oauthErrorText(error: string): string {
  if (Object.prototype.hasOwnProperty.call(OAUTH_ERROR_TEXTS, error)) return OAUTH_ERROR_TEXTS[error];
  console.warn("[vindle] Google respondió con un error desconocido:", quoteForLog(error.slice(0, LOGGED_CHARS)));
  return UNKNOWN_OAUTH_ERROR;
}
