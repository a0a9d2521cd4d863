// Why an update failed, as the user is told it. Every failure of the program's updater starts
// with a cause code and ": " (src/framework/updater_failure.h). The codes it can send are the
// keys of updaterFailureCodes.json, the one list of them: the native build generates its causes
// from it, and ADVICE below must give each a text or the typecheck fails. Each code has a
// text of its own here: a refused signature, a 404 or an address that is not https is not a
// connection problem, and telling the user to check the connection would send them the wrong way.
// The sentence after the code is for the log; the user is told only these texts.

import nativeCodes from "./updaterFailureCodes.json";

/** A cause the program's updater sends: a key of updaterFailureCodes.json. */
export type NativeUpdateFailure = keyof typeof nativeCodes;

/** The causes the program's updater sends. */
export const NATIVE_UPDATE_FAILURES = Object.keys(nativeCodes) as NativeUpdateFailure[];

/** The page's own cause: the updater answered something the page cannot read. */
export const BAD_ANSWER = "UPDATER_BAD_ANSWER";

/** A failure that carries none of the codes above (another service failed, say). */
export const UNKNOWN_FAILURE = "unknown";

/** The cause of a failed check or installation. */
export type UpdateFailure = NativeUpdateFailure | typeof BAD_ANSWER | typeof UNKNOWN_FAILURE;

export const UPDATE_FAILURES: readonly UpdateFailure[] = [...NATIVE_UPDATE_FAILURES, BAD_ANSWER, UNKNOWN_FAILURE];

/** The failure text of the page's own cause. */
export const BAD_ANSWER_TEXT = `${BAD_ANSWER}: el actualizador dio una respuesta que no se entiende`;

const ADVICE: Record<UpdateFailure, string> = {
  UPDATER_NOT_CONFIGURED: "Esta copia de Vindle no tiene configuradas las actualizaciones.",
  UPDATER_BAD_CONFIGURATION: "La configuración de actualizaciones de esta copia de Vindle no es válida.",
  UPDATER_BUSY: "Ya hay una actualización en curso; esperá a que termine.",
  UPDATER_BAD_REQUEST: "El actualizador no entendió el pedido.",
  UPDATER_NO_OFFER: "No hay ninguna actualización elegida: buscá actualizaciones primero.",
  UPDATER_NOTHING_DOWNLOADED: "La actualización no terminó de descargarse.",
  UPDATER_OFFLINE: "Revisá tu conexión.",
  UPDATER_TIMED_OUT: "El servidor de actualizaciones tardó demasiado en responder.",
  UPDATER_UNTRUSTED_SERVER: "El servidor de actualizaciones no es de confianza.",
  UPDATER_NOT_HTTPS: "El servidor de actualizaciones pidió usar una dirección sin cifrar: no se descargó nada.",
  UPDATER_TOO_MANY_REDIRECTS: "El servidor de actualizaciones redirigió el pedido demasiadas veces: no se descargó nada.",
  UPDATER_HTTP_STATUS: "El servidor de actualizaciones no entregó el archivo publicado.",
  UPDATER_INCOMPLETE: "La descarga llegó incompleta: el servidor de actualizaciones cortó el envío antes de terminar.",
  UPDATER_TRANSFER_FAILED: "La descarga desde el servidor de actualizaciones falló a mitad de camino.",
  UPDATER_TOO_LARGE: "El archivo publicado supera el tamaño máximo permitido.",
  UPDATER_CERTIFICATE_FILE: "No se pudo leer el archivo de certificados de las actualizaciones.",
  UPDATER_CANCELLED: "La descarga se canceló.",
  UPDATER_BAD_MANIFEST: "La versión publicada no es válida.",
  UPDATER_BAD_SIGNATURE: "La actualización no pasó la verificación de su firma: no se instaló nada.",
  UPDATER_NOT_REPLACEABLE: "No se puede escribir en la carpeta del programa.",
  UPDATER_INSTALL_FAILED: "No se pudo reemplazar el programa en su carpeta.",
  UPDATER_BAD_ANSWER: "El actualizador dio una respuesta que no se entiende.",
  unknown: "Ocurrió un error inesperado.",
};

// Where trying again may help on its own; the advice then says so when a retry button follows.
const RETRY_HELPS: ReadonlySet<UpdateFailure> = new Set<UpdateFailure>([
  "UPDATER_OFFLINE",
  "UPDATER_TIMED_OUT",
  "UPDATER_INCOMPLETE",
  "UPDATER_TRANSFER_FAILED",
]);

const CODE = /^([A-Z][A-Z_]*): /;

/** A failure cause that arrived from outside, or null when it is none of ours. */
export function readUpdateFailure(v: unknown): UpdateFailure | null {
  return typeof v === "string" && (UPDATE_FAILURES as readonly string[]).includes(v) ? (v as UpdateFailure) : null;
}

/** The cause of a failure from the code its text starts with; no code of ours: unknown. */
export function updateFailureOf(text: string | undefined): UpdateFailure {
  const code = CODE.exec(text ?? "")?.[1];
  return readUpdateFailure(code) ?? UNKNOWN_FAILURE;
}

/**
 * What follows "No se pudo actualizar." or "No se pudo buscar actualizaciones.": what went wrong,
 * or, for a connection, what to do. `retry` adds "y probá de nuevo" where a retry button follows.
 */
export function updateFailureAdvice(cause: UpdateFailure, retry: boolean): string {
  const advice = ADVICE[cause] ?? ADVICE.unknown;
  if (!retry || !RETRY_HELPS.has(cause)) return advice;
  return cause === "UPDATER_OFFLINE" ? "Revisá tu conexión y probá de nuevo." : `${advice.slice(0, -1)}: probá de nuevo.`;
}
