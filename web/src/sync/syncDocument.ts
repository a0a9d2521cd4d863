// The Drive copy of the data document: the envelope the program writes around `AppData`, and the
// check a read copy passes before anything merges it. A copy written by a newer version of the
// program (a greater `schema`), or a file that is not the program's, is refused with a text the
// user can act on: nothing merges it, so nothing ever writes over it.
import { withinBounds } from "../data/jsonBounds";
import { numbersChanged } from "../data/jsonNumbers";
import { membersWritten } from "../data/jsonRepeats";
import { setMember } from "../data/members";
import type { Seen } from "../data/jsonBounds";
import { isObj, newTally, readData } from "../data/normalize";
import type { Obj } from "../data/normalize";
import type { AppData } from "../data/records";

export const SYNC_APP = "vindle";
export const SYNC_SCHEMA = 1;

export const NEWER_COPY =
  "Tus datos en Google Drive son de una versión más nueva de Vindle. Actualizá Vindle en este equipo para sincronizar.";
export const FOREIGN_COPY = "El archivo de datos de Vindle en Google Drive no es válido. No se modificó nada.";

// The envelope's own members, written in this order before any this version does not know.
const ENVELOPE_KEYS: ReadonlySet<string> = new Set(["app", "schema", "savedAt", "device", "data"]);

/** A Drive copy as read: its data document and what else it held. */
export interface SyncCopy {
  data: AppData;
  /** Members of `data` beside the four collections, kept as they were. */
  unknown: Obj;
  /** Members of the envelope this version does not know, kept as they were. */
  envelope: Obj;
  /**
   * Whether the copy was taken as it stood. When not (a record or value was dropped, replaced or
   * moved, a key was repeated), its original must be kept before anything writes over it.
   */
  asStood: boolean;
}

/** What a copy adds to its data document when it is written. */
export interface CopyExtras {
  unknown?: Obj;
  envelope?: Obj;
}

/** The document as written to Drive: compact JSON, members in this order. */
export function syncDocumentText(data: AppData, device: string, savedAt: number, extras: CopyExtras = {}): string {
  const out: Obj = { app: SYNC_APP, schema: SYNC_SCHEMA, savedAt, device, data: { ...data, ...extras.unknown } };
  for (const [k, v] of Object.entries(extras.envelope ?? {})) if (!ENVELOPE_KEYS.has(k)) setMember(out, k, v);
  return JSON.stringify(out);
}

// The data document a parsed Drive copy holds, normalised (records equal to those of `known` are
// taken from it), counting in `seen` the object members of `raw` it visits. Throws `NEWER_COPY`
// for a copy of a newer schema and `FOREIGN_COPY` for anything that is not the program's copy.
function readCopy(raw: unknown, seen: Seen, known?: AppData): SyncCopy {
  if (!isObj(raw) || raw.app !== SYNC_APP || typeof raw.schema !== "number" || !(raw.schema >= SYNC_SCHEMA)) {
    throw new Error(FOREIGN_COPY);
  }
  if (raw.schema > SYNC_SCHEMA) throw new Error(NEWER_COPY);
  const tally = newTally();
  const { data, unknown } = readData(withinBounds(raw.data, "documento de Google Drive", tally, seen), tally, known);
  const extra: Obj = {};
  const members = Object.keys(raw);
  for (const k of members) if (!ENVELOPE_KEYS.has(k)) setMember(extra, k, raw[k]);
  // The walk of the members beside `data` counts them again at its root.
  seen.members += members.length - Object.keys(extra).length;
  const envelope = withinBounds(extra, "documento de Google Drive", tally, seen);
  return { data, unknown, envelope: isObj(envelope) ? envelope : {}, asStood: tally.lost === 0 };
}

/**
 * A Drive copy from its text: see `readCopy`; rejects with the parser's error when it is not JSON.
 * A key repeated anywhere, or a number the page cannot hold exactly
 * (it would be written back as another value), makes a copy not taken as it stood.
 */
export function readSyncText(text: string, known?: AppData): SyncCopy {
  const seen: Seen = { members: 0 };
  const copy = readCopy(JSON.parse(text) as unknown, seen, known);
  if (!copy.asStood) return copy;
  // Each repeated key is a member the text wrote and the parsed value lacks.
  const asStood = membersWritten(text) === seen.members && numbersChanged(text).length === 0;
  return asStood ? copy : { ...copy, asStood: false };
}
