// The Drive copy of the data document: the envelope the program writes around `AppData`, and the
// check a read copy passes before anything merges it. A copy written by a newer version of the
// program (a greater `schema`), or a file that is not the program's, is refused with a text the
// user can act on: nothing merges it, so nothing ever writes over it.
import { withinBounds } from "../data/jsonBounds";
import { isObj, normalizeData } from "../data/normalize";
import type { AppData } from "../data/records";

export const SYNC_APP = "vindle";
export const SYNC_SCHEMA = 1;

export const NEWER_COPY =
  "Tus datos en Google Drive son de una versión más nueva de Vindle. Actualizá Vindle en este equipo para sincronizar.";
export const FOREIGN_COPY = "El archivo de datos de Vindle en Google Drive no es válido. No se modificó nada.";

/** The document as written to Drive: compact JSON, members in this order. */
export function syncDocumentText(data: AppData, device: string, savedAt: number): string {
  return JSON.stringify({ app: SYNC_APP, schema: SYNC_SCHEMA, savedAt, device, data });
}

/**
 * The data document a parsed Drive copy holds, normalised (records equal to those of `known` are
 * taken from it). Throws `NEWER_COPY` for a copy of a newer schema and `FOREIGN_COPY` for anything
 * that is not the program's copy.
 */
export function readSyncDocument(raw: unknown, known?: AppData): AppData {
  if (!isObj(raw) || raw.app !== SYNC_APP || typeof raw.schema !== "number" || !(raw.schema >= SYNC_SCHEMA)) {
    throw new Error(FOREIGN_COPY);
  }
  if (raw.schema > SYNC_SCHEMA) throw new Error(NEWER_COPY);
  return normalizeData(withinBounds(raw.data, "documento de Google Drive"), known);
}
