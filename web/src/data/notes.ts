// Texts shown about notes that do not depend on the store.

const DEVICE_LABELS: Readonly<Record<string, string>> = { mac: "Mac", win: "PC con Windows", linux: "PC con Linux" };

/**
 * The text shown for the machine that last edited a record. A synced record may come from a
 * build that names its machine in a way this one does not know: it is still a computer.
 */
export function deviceLabel(device: string): string {
  return Object.prototype.hasOwnProperty.call(DEVICE_LABELS, device) ? DEVICE_LABELS[device] : "PC";
}
