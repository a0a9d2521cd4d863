// The original of a Drive copy the page could not take as it stood, kept beside the local store
// before the first upload writes over it: a file of its own in the data folder holding the
// downloaded text exactly as it came, so the user can put it back as it was. Its name says what
// it is; nothing wraps it.
import { storeKeepFile } from "../bridge";

let kept = 0;

/** A bare file name the settings store accepts, unique within this run. */
export function driveOriginalName(at: Date): string {
  kept++;
  return `vindle-drive-${at.toISOString().replace(/[-:.]/g, "")}-${kept}.json`;
}

/** Keeps `text` (a Drive copy as downloaded) beside the store; answers the file's path. */
export function keepDriveOriginal(text: string): Promise<string> {
  return storeKeepFile(driveOriginalName(new Date()), text);
}
