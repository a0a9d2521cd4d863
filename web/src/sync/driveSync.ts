// One synchronisation of the data document with its copy in Drive, and reading that copy at
// sign-in. A cycle lists every file of the program's name, reads and merges them all with the
// local document, purges records deleted long ago, writes the result to the most recently modified
// file when that file lacks anything, and only then deletes the other files. So two machines that
// created the file at the same moment end up sharing one, and no copy is deleted before what it
// held is safe in the one kept.
//
// Module state, in memory only: the id of the file this page last wrote or read (`driveFileId`).
// Drive's listing can lag behind a file just created, so a remembered file is read even when the
// listing leaves it out; one that answers 404 is forgotten and the search runs again. And the
// copies last read or written with the modified time Drive gave them then (`knownCopies`): a file
// whose modified time has not moved holds the same content, so a cycle at rest (every 20 s, for as
// long as the program runs) lists the files and downloads nothing.
//
// A copy the page could not take as it stood (a record dropped, a key repeated, a collection in a
// shape it cannot use) is kept as it was downloaded, beside the local store (`keepOriginal`),
// before the first write over it or deletion of it: the write puts there what the page made of it.
// What a copy holds that this version does not know (a collection, a member of the envelope) is
// merged and written back (unknownMembers.ts).
import { emptyData, mergeData, purgeOld } from "../data/dataHelpers";
import { jsonEqual } from "../data/jsonEqual";
import type { Obj } from "../data/normalize";
import type { AppData } from "../data/records";
import { COLLECTIONS } from "../data/records";
import { mergeUnknown } from "../data/unknownMembers";
import { compareVersions, incomingCount } from "../data/versions";
import { isDriveNotFound } from "./driveFetch";
import { createDriveFile, deleteDriveFile, findDriveFiles, readDriveText, updateDriveFile } from "./driveFiles";
import type { DriveFile } from "./driveFiles";
import { readSyncText, syncDocumentText } from "./syncDocument";
import type { SyncCopy } from "./syncDocument";

export interface CycleResult {
  /**
   * The merged, purged document, as Drive now holds it. The cycle remembers it as Drive's content
   * (a later cycle that finds the file unmodified compares against it), so nobody may change it:
   * a holder that edits a document in place takes a copy.
   */
  merged: AppData;
  /** The data members this version does not know, merged, as Drive now holds them. */
  unknown: Obj;
  /** Whether the cycle wrote to Drive. */
  remoteChanged: boolean;
  /** How many records of `merged` are new to the local document or another version of one. */
  incoming: number;
  /** Where the originals of copies the page could not take as they stood were kept this cycle. */
  keptOriginals: string[];
}

export interface CycleOptions {
  /** The local document's members this version does not know. */
  unknown?: Obj;
  /**
   * Keeps the downloaded text of a copy the page could not take as it stood; answers where. A
   * cycle that must keep one and cannot (no keeper, or it rejects) writes nothing and rejects.
   */
  keepOriginal?(text: string): Promise<string>;
}

export const NO_KEEPER = "No se pudo guardar una copia de tus datos de Google Drive antes de cambiarlos. No se modificó nada.";

interface DriveCopy {
  id: string;
  copy: SyncCopy;
  /** The downloaded text, while the copy was not taken as it stood and its original is not kept. */
  original: string | null;
}

interface SeenCopy {
  modifiedTime: string;
  copy: SyncCopy;
  original: string | null;
}

// A file the cycle was about to write disappeared (another machine tidied it away): list again.
const WRITE_ATTEMPTS = 3;

let driveFileId: string | null = null;
let knownCopies = new Map<string, SeenCopy>();

/** Forgets the remembered file and the copies read (after a sign-in and at logout). */
export function forgetDriveFile(): void {
  driveFileId = null;
  knownCopies = new Map();
}

/** A copy as this page last saw it, when Drive says it has not been modified since. */
function unchangedCopy(file: DriveFile): SeenCopy | null {
  const seen = knownCopies.get(file.id);
  return seen && file.modifiedTime !== "" && seen.modifiedTime === file.modifiedTime ? seen : null;
}

async function downloadCopy(id: string, known?: AppData): Promise<DriveCopy> {
  const text = await readDriveText(id);
  const copy = readSyncText(text, known);
  return { id, copy, original: copy.asStood ? null : text };
}

/**
 * Every copy of the document in Drive, the most recently modified first; records equal to those
 * of `known` are shared with it. A refused copy (see syncDocument.ts) rejects, so nothing is
 * merged into it or written over it.
 */
async function readCopies(known?: AppData): Promise<DriveCopy[]> {
  const files = await findDriveFiles();
  const remembered = driveFileId;
  if (remembered !== null && !files.some((f) => f.id === remembered)) files.unshift({ id: remembered, modifiedTime: "" });
  const copies: DriveCopy[] = [];
  const seen = new Map<string, SeenCopy>();
  for (const file of files) {
    const { id, modifiedTime } = file;
    try {
      const unchanged = unchangedCopy(file);
      const c = unchanged ? { id, copy: unchanged.copy, original: unchanged.original } : await downloadCopy(id, known);
      copies.push(c);
      if (modifiedTime !== "") seen.set(id, { modifiedTime, copy: c.copy, original: c.original });
    } catch (e) {
      if (!isDriveNotFound(e)) throw e;
      if (id === driveFileId) driveFileId = null;
    }
  }
  knownCopies = seen;
  if (remembered !== null && driveFileId === null) return readCopies(known);
  return copies;
}

/**
 * Whether two documents hold the same versions of the same records (what equal fingerprints
 * say), stopping at the first difference.
 */
function sameVersions(a: AppData, b: AppData): boolean {
  for (const name of COLLECTIONS) {
    const x = a[name] as Record<string, object>;
    const y = b[name] as Record<string, object>;
    let count = 0;
    for (const id in x) {
      const other = Object.prototype.hasOwnProperty.call(y, id) ? y[id] : undefined;
      if (other === undefined || (other !== x[id] && compareVersions(other, x[id]) !== 0)) return false;
      count++;
    }
    if (Object.keys(y).length !== count) return false;
  }
  return true;
}

function mergeCopies(copies: readonly DriveCopy[]): SyncCopy {
  if (copies.length === 0) return { data: emptyData(), unknown: {}, envelope: {}, asStood: true };
  let { data, unknown, envelope } = copies[0].copy;
  for (let i = 1; i < copies.length; i++) {
    const c = copies[i].copy;
    data = mergeData(data, c.data);
    unknown = mergeUnknown(unknown, c.unknown);
    envelope = mergeUnknown(envelope, c.envelope);
  }
  return { data, unknown, envelope, asStood: copies.every((c) => c.copy.asStood) };
}

// Keeps the original of every copy that is about to be written over or deleted and was not taken
// as it stood; once kept, a copy is not kept again by a later cycle.
async function keepOriginals(copies: readonly DriveCopy[], options: CycleOptions): Promise<string[]> {
  const kept: string[] = [];
  for (const c of copies) {
    if (c.original === null) continue;
    if (!options.keepOriginal) throw new Error(NO_KEEPER);
    kept.push(await options.keepOriginal(c.original));
    c.original = null;
    const seen = knownCopies.get(c.id);
    if (seen) seen.original = null;
  }
  return kept;
}

// The other copies, once the kept one holds everything: one that is already gone is fine, and a
// failure leaves the rest for the next cycle, which merges them again before it deletes.
async function deleteCopies(copies: readonly DriveCopy[]): Promise<void> {
  for (const c of copies) {
    try {
      await deleteDriveFile(c.id);
    } catch (e) {
      if (!isDriveNotFound(e)) return;
    }
  }
}

/**
 * Merges `local` (a copy nobody changes meanwhile) with every Drive copy and brings Drive up to
 * date. Rejects with the failure of any request, or with the refusal of a copy it must not touch;
 * the local document is never changed here.
 */
export async function syncCycle(local: AppData, device: string, options: CycleOptions = {}): Promise<CycleResult> {
  const localUnknown = options.unknown ?? {};
  for (let attempt = 1; ; attempt++) {
    const copies = await readCopies(local);
    const [kept, ...others] = copies;
    const remote = mergeCopies(copies);
    const merged = purgeOld(mergeData(local, remote.data));
    const unknown = mergeUnknown(remote.unknown, localUnknown);
    const remoteChanged = kept
      ? !sameVersions(merged, kept.copy.data) || !jsonEqual(unknown, kept.copy.unknown) || !jsonEqual(remote.envelope, kept.copy.envelope)
      : !sameVersions(merged, emptyData()) || Object.keys(unknown).length > 0;
    const keptOriginals = await keepOriginals(remoteChanged ? copies : others, options);
    try {
      if (remoteChanged) {
        const text = syncDocumentText(merged, device, Date.now(), { unknown, envelope: remote.envelope });
        const written: SyncCopy = { data: merged, unknown, envelope: remote.envelope, asStood: true };
        if (kept) {
          const modifiedTime = await updateDriveFile(kept.id, text);
          if (modifiedTime !== "") knownCopies.set(kept.id, { modifiedTime, copy: written, original: null });
          else knownCopies.delete(kept.id);
        } else {
          driveFileId = await createDriveFile(text);
        }
      }
    } catch (e) {
      if (!kept || !isDriveNotFound(e) || attempt >= WRITE_ATTEMPTS) throw e;
      if (driveFileId === kept.id) driveFileId = null;
      continue;
    }
    if (kept) driveFileId = kept.id;
    await deleteCopies(others);
    return { merged, unknown, remoteChanged, incoming: incomingCount(merged, local), keptOriginals };
  }
}

/**
 * The document Drive holds (every copy merged), or null when there is none. Used right after
 * sign-in, before the first cycle.
 */
export async function readRemoteData(): Promise<AppData | null> {
  const copies = await readCopies();
  if (copies.length === 0) return null;
  driveFileId = copies[0].id;
  return mergeCopies(copies).data;
}
