// Edits that wait for a delayed save, and the one call that writes them all at once. The panel's
// flush on quit calls `flushPendingEdits` before it writes the persisted state, so a note body typed
// just before quitting is part of that write. No editor library is loaded by this module.

const flushers = new Set<() => void>();

/** Registers a writer of waiting edits; returns its removal. */
export function registerPendingEdits(flush: () => void): () => void {
  flushers.add(flush);
  return () => {
    flushers.delete(flush);
  };
}

/** Writes every waiting edit now, through the same store actions their delayed saves use. */
export function flushPendingEdits(): void {
  for (const flush of [...flushers]) flush();
}
