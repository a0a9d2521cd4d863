import { describe, expect, it } from "vitest";
import { updateFailureAdvice, updateFailureOf } from "./updateFailure";

// The updater's own texts (docs/update-manifest.md), one per way a check or an installation fails.
describe("why an update failed", () => {
  it.each([
    ["no se pudo buscar actualizaciones: se agotó el tiempo de espera", "connection"],
    ["no se pudo descargar la actualización: el servidor respondió 404", "connection"],
    ["no se pudo descargar la actualización: la descarga se canceló", "connection"],
    ["ya hay una operación de actualización en curso", "connection"],
    ["la actualización no pasó la verificación: la firma no corresponde al paquete descargado", "signature"],
    ["la actualización no pasó la verificación: la actualización está firmada con otra clave", "signature"],
    ["la actualización no pasó la verificación: la firma de la actualización no tiene el formato de minisign", "signature"],
    ["no se pudo descargar la actualización: el certificado del servidor no es de confianza (x)", "untrusted"],
    ["no se pudo buscar actualizaciones: el certificado del servidor no es de confianza", "untrusted"],
    ["el manifiesto de actualización no es válido: \"9\" no es una versión semántica", "release"],
    ["el actualizador dio una respuesta que no se entiende", "release"],
    ["no se pudo descargar la actualización: el archivo supera el tamaño máximo permitido (10 bytes)", "release"],
    ["no se puede instalar la actualización: no se puede escribir en la carpeta del programa (/opt): x", "install"],
    ["no se pudo instalar la actualización: no hay espacio", "install"],
  ])("%j is a %s failure", (text, cause) => {
    expect(updateFailureOf(text)).toBe(cause);
  });

  it("only a connection failure sends the user to check the connection", () => {
    for (const cause of ["signature", "untrusted", "release", "install"] as const) {
      expect(updateFailureAdvice(cause, true)).not.toContain("conexión");
    }
    expect(updateFailureAdvice("connection", true)).toBe("Revisá tu conexión y probá de nuevo.");
    expect(updateFailureAdvice("connection", false)).toBe("Revisá tu conexión.");
  });
});
