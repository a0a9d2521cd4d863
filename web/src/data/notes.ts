// Texts shown about notes that do not depend on the store.

/** The text shown for a record's `device`: "Mac", or the PC this build runs on. */
export function deviceLabel(device: string): string {
  return device === "mac" ? "Mac" : "PC con Linux";
}
