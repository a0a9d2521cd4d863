import { describe, expect, it } from "vitest";
import nativeCodes from "./updaterFailureCodes.json";
import {
  UNKNOWN_FAILURE,
  UPDATE_FAILURES,
  updateFailureAdvice,
  updateFailureOf,
} from "./updateFailure";

// updaterFailureCodes.json is the program's own list (the native build makes its causes from
// it): every cause it can send must reach a text of its own.
describe("why an update failed", () => {
  it.each(Object.keys(nativeCodes))("%s reaches its own text", (code) => {
    const cause = updateFailureOf(`${code}: no se pudo descargar la actualización: algo`);
    expect(cause).toBe(code);
    const others = UPDATE_FAILURES.filter((c) => c !== code);
    for (const retry of [true, false]) {
      const text = updateFailureAdvice(cause, retry);
      expect(others.map((c) => updateFailureAdvice(c, retry))).not.toContain(text);
      if (code !== "UPDATER_OFFLINE") expect(text).not.toContain("conexión");
    }
  });

  // The program's texts for the failures that used to be told as a connection problem.
  it.each([
    ["UPDATER_BAD_CONFIGURATION: la configuración de actualizaciones no es válida: la dirección debe ser https://…/updates/latest.json",
      "La configuración de actualizaciones de esta copia de Vindle no es válida."],
    ["UPDATER_NOT_HTTPS: no se pudo descargar la actualización: solo se aceptan direcciones https (Protocol \"http\" not supported)",
      "El servidor de actualizaciones pidió usar una dirección sin cifrar: no se descargó nada."],
    ["UPDATER_HTTP_STATUS: no se pudo descargar la actualización: el servidor respondió 404",
      "El servidor de actualizaciones no entregó el archivo publicado."],
    ["UPDATER_BAD_SIGNATURE: la actualización no pasó la verificación: la firma es de la versión 0.1.4, no de la 0.1.6 que se ofrece",
      "La actualización no pasó la verificación de su firma: no se instaló nada."],
    ["UPDATER_INCOMPLETE: no se pudo descargar la actualización: el archivo llegó incompleto: el servidor cortó el envío antes del largo que anunció (transfer closed with 40000 bytes remaining to read)",
      "La descarga llegó incompleta: el servidor de actualizaciones cortó el envío antes de terminar."],
    ["UPDATER_TOO_MANY_REDIRECTS: no se pudo descargar la actualización: el servidor redirigió el pedido más de 5 veces (Maximum (5) redirects followed)",
      "El servidor de actualizaciones redirigió el pedido demasiadas veces: no se descargó nada."],
    ["UPDATER_OFFLINE: no se pudo buscar actualizaciones: Couldn't resolve host name", "Revisá tu conexión."],
  ])("%j is told as %j", (text, advice) => {
    expect(updateFailureAdvice(updateFailureOf(text), false)).toBe(advice);
  });

  it.each([
    ["no code", "el servidor respondió 404"],
    ["a code that is not ours", "UPDATER_SOMETHING_NEW: algo"],
    ["a code not at the start", "algo UPDATER_OFFLINE: x"],
    ["nothing", undefined],
  ])("a failure with %s is unexpected, not a connection problem", (_, text) => {
    expect(updateFailureOf(text)).toBe(UNKNOWN_FAILURE);
    expect(updateFailureAdvice(UNKNOWN_FAILURE, true)).toBe("Ocurrió un error inesperado.");
  });

  it("asks to try again only where trying again may help", () => {
    expect(updateFailureAdvice("UPDATER_OFFLINE", true)).toBe("Revisá tu conexión y probá de nuevo.");
    expect(updateFailureAdvice("UPDATER_TIMED_OUT", true)).toBe(
      "El servidor de actualizaciones tardó demasiado en responder: probá de nuevo.",
    );
    expect(updateFailureAdvice("UPDATER_BAD_SIGNATURE", true)).toBe(updateFailureAdvice("UPDATER_BAD_SIGNATURE", false));
  });
});
