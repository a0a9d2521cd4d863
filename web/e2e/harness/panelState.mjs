// Builders for a signed-in state whose records carry stamps of the day before NOW, for the item
// views' end-to-end tests and bench/views-lists.mjs; the panel is opened by panelPage.mjs.
export { openPanel } from "../panelPage.mjs";

import { NOW } from "../panelPage.mjs";

export { NOW };
const T0 = NOW - 86_400_000;

export function makeList(id, name, type, icon, color, order, extra = {}) {
  return { name, type, icon, color, folderId: null, id, order, updatedAt: T0, ...extra };
}

export function makeItem(id, listId, title, extra = {}) {
  return {
    id, listId, title, done: false, status: "todo", due: null, time: "", prio: 0, desc: "", subs: [], files: [],
    amount: null, client: "", kind: "out", cat: "", meal: "", repeat: "", log: [], link: "", people: 0,
    remind: "none", device: "win", createdAt: T0, updatedAt: T0, ...extra,
  };
}

/** A persisted state of the app stage around a document, signed in, in the side placement. */
export function stateOf(data, { settings = {}, listMode = {} } = {}) {
  return {
    data: { folders: {}, notes: {}, ...data },
    settings: { side: "right", ...settings },
    account: { name: "Lucía Fernández", email: "lucia@example.com" },
    stage: "app",
    localOnly: false,
    collapsed: false,
    listMode,
    focus: { phase: "idle", endAt: 0, left: null, len: 25, brk: 5, longBrk: 15, block: 1, taskId: null },
    timers: [],
    focusLog: {},
  };
}
