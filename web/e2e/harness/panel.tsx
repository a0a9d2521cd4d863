// The panel page as the program serves it (its own page entry), with a handle on the application
// store for the tests. They seed the saved state in local storage, as the plain-browser mode reads
// it, and use the handle for what no control on this page makes happen: a change that comes from
// another device, and opening an item's sheet the way its row in the list view does.
import "../../src/main";
import { mergeData } from "../../src/data/dataHelpers";
import type { AppData, Note } from "../../src/data/records";
import { useStore } from "../../src/store";

const vindle = {
  /** The store's state now. */
  state: () => useStore.getState(),
  /** A sync merged in a later version of the note, changed on a Mac. */
  syncNote(id: string, patch: Partial<Note>): void {
    const s = useStore.getState();
    const note = s.data.notes[id];
    const remote: AppData = {
      folders: {},
      lists: {},
      items: {},
      notes: { [id]: { ...note, ...patch, device: "mac", updatedAt: note.updatedAt + 1000 } },
    };
    s.adoptData(mergeData(s.data, remote), { fresh: true });
  },
  openItem(listId: string, itemId: string): void {
    useStore.getState().openItem(listId, itemId);
  },
};

declare global {
  interface Window {
    vindle: typeof vindle;
  }
}
window.vindle = vindle;
