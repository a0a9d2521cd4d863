// Why an update failed, as the user is told it. The program's updater answers one Spanish sentence
// per failure, whose start names the step that failed (docs/update-manifest.md, "Error texts");
// a package refused for its signature or a release the program cannot use is not a connection
// problem, and telling the user to check the connection would send them the wrong way.

/** The cause of a failed check or installation, as far as the user can act on it. */
export type UpdateFailure = "connection" | "signature" | "untrusted" | "release" | "install";

export const UPDATE_FAILURES: readonly UpdateFailure[] = ["connection", "signature", "untrusted", "release", "install"];

// Checked in order: the first start (or, for the server's certificate, the detail) that matches.
const CAUSES: readonly [UpdateFailure, RegExp][] = [
  ["signature", /^la actualización no pasó la verificación/],
  ["untrusted", /el certificado del servidor no es de confianza/],
  ["release", /^el manifiesto de actualización no es válido|^el actualizador dio una respuesta que no se entiende|el archivo supera el tamaño máximo/],
  ["install", /^no se puede instalar la actualización|^no se pudo instalar la actualización/],
];

/** The cause of a failure from its text; whatever is not recognised is a transfer that failed. */
export function updateFailureOf(text: string | undefined): UpdateFailure {
  const t = text ?? "";
  for (const [cause, pattern] of CAUSES) if (pattern.test(t)) return cause;
  return "connection";
}

/** A failure cause that arrived from outside, or null when it is none of ours. */
export function readUpdateFailure(v: unknown): UpdateFailure | null {
  return typeof v === "string" && (UPDATE_FAILURES as readonly string[]).includes(v) ? (v as UpdateFailure) : null;
}

/**
 * What follows "No se pudo actualizar." or "No se pudo buscar actualizaciones.": what went wrong,
 * or, for a connection, what to do. `retry` adds "y probá de nuevo" where a retry button follows.
 */
export function updateFailureAdvice(cause: UpdateFailure, retry: boolean): string {
  switch (cause) {
    case "signature":
      return "La actualización no pasó la verificación de su firma: no se instaló nada.";
    case "untrusted":
      return "El servidor de actualizaciones no es de confianza.";
    case "release":
      return "La versión publicada no es válida.";
    case "install":
      return "No se pudo reemplazar el programa en su carpeta.";
    default:
      return retry ? "Revisá tu conexión y probá de nuevo." : "Revisá tu conexión.";
  }
}
