// Data a Google account left on this machine without uploading it (a logout that could not reach
// Drive, a sign-in that was no longer stored) belongs to that account. When another account signs
// in, that data is written to a file of its own in the data folder instead of being merged into
// the new account's Drive; the same account signing in again gets it merged as usual.
import { storeWriteFile } from "../../bridge";
import type { Obj } from "../../data/normalize";
import type { AppData } from "../../data/records";
import { useStore } from "../../store";
import type { Account } from "../../store/types";

// Anything at all: records of the four collections, or members this version does not know (a
// collection a newer version added), which belong to that account just the same.
const holdsAnything = (d: AppData, unknown: Obj) =>
  Object.keys(d.folders).length + Object.keys(d.lists).length + Object.keys(d.items).length + Object.keys(d.notes).length +
    Object.keys(unknown).length >
  0;

// A bare file name the settings store accepts: no separators, no "..".
function fileNameFor(email: string, at: Date): string {
  const who = email.replace(/[^A-Za-z0-9@._+-]/g, "_").replace(/\.{2,}/g, ".");
  const stamp = at.toISOString().replace(/[-:]/g, "").replace(/\.\d+Z$/, "Z");
  return `vindle-datos-${who}-${stamp}.json`;
}

/** What `keepApart` did: the text that tells the user where the data went, or null when it stays. */
export interface KeptApart {
  told: string | null;
}

/**
 * Before `account` takes over the local data: when that data belongs to another account, saves it
 * to a file of its own. Changes nothing in the store: the caller hands the answer to `takeOver`
 * once the sign-in is certain, so a sign-in cancelled meanwhile leaves the data where it was.
 * Rejects when the file cannot be written.
 */
export async function keepApart(account: Account): Promise<KeptApart> {
  const s = useStore.getState();
  const owner = s.dataOwner;
  if (owner === null || owner === account.email || !holdsAnything(s.data, s.unknown.data)) return { told: null };
  const file = await storeWriteFile(fileNameFor(owner, new Date()), "data", JSON.stringify({ ...s.data, ...s.unknown.data }));
  return { told: `Guardamos los datos de ${owner} en ${file}` };
}

/** The signed-in account takes over the local data, emptied when it was kept apart. */
export function takeOver(kept: KeptApart): void {
  useStore.getState().takeOverData(kept.told !== null);
}
