// What the data tab takes out of the program and brings back: the Markdown and JSON exports of
// the data document, and the trash (the soft-deleted notes, items and lists). Neither export is
// ever read back.
import type { AppData, Item } from "./records";

export const MARKDOWN_NAME = "vindle.md";
export const JSON_NAME = "vindle.json";

/**
 * The Markdown export: the live notes as plain text, then the live lists with their live items
 * as check lines (title, and the due day in parentheses), each in the document's order. The
 * note's HTML becomes text through `htmlText`. Lines end with a line feed, the last one too.
 */
export function markdownExport(data: AppData, htmlText: (html: string) => string): string {
  const lines = ["# Vindle", ""];
  for (const note of Object.values(data.notes)) {
    if (note.deleted) continue;
    lines.push("## " + (note.title || "Sin título"), "", htmlText(note.html ?? ""), "");
  }
  // One pass over the items: a document holds thousands of them.
  const byList = new Map<string, Item[]>();
  for (const item of Object.values(data.items)) {
    if (item.deleted) continue;
    const bucket = byList.get(item.listId);
    if (bucket) bucket.push(item);
    else byList.set(item.listId, [item]);
  }
  for (const [id, list] of Object.entries(data.lists)) {
    if (list.deleted) continue;
    lines.push("## " + list.name, "");
    for (const item of byList.get(id) ?? []) {
      lines.push((item.done ? "- [x] " : "- [ ] ") + item.title + (item.due ? ` (${item.due})` : ""));
    }
    lines.push("");
  }
  return lines.join("\n");
}

/** The JSON export: the whole document, soft-deleted records included, indented by two spaces. */
export function jsonExport(data: AppData): string {
  const { folders, lists, items, notes } = data;
  return JSON.stringify({ folders, lists, items, notes }, null, 2);
}

export type TrashKind = "note" | "item" | "list";

/** One soft-deleted record as the trash shows it; `at` is its deletion time. */
export interface TrashEntry {
  kind: TrashKind;
  id: string;
  t: string;
  at: number;
}

/**
 * The deleted notes, items and lists (in that order, each in the document's order), newest
 * deletion first; entries deleted at the same moment keep that order. A deleted list's items come
 * back with it and are not entries of their own unless they were deleted themselves.
 */
export function trashEntries(data: AppData): TrashEntry[] {
  const entries: TrashEntry[] = [];
  for (const [id, n] of Object.entries(data.notes)) if (n.deleted) entries.push({ kind: "note", id, t: n.title || "Nota sin título", at: n.updatedAt });
  for (const [id, i] of Object.entries(data.items)) if (i.deleted) entries.push({ kind: "item", id, t: i.title, at: i.updatedAt });
  for (const [id, l] of Object.entries(data.lists)) if (l.deleted) entries.push({ kind: "list", id, t: l.name, at: l.updatedAt });
  return entries.sort((a, b) => b.at - a.at);
}

/** Where a download went: the name the program gave the file and the folder it is in. */
export interface DownloadSaved {
  name: string;
  folder: string;
}

/** The payload of a "download-saved" event, or null when it names no file. */
export function readDownloadSaved(raw: unknown): DownloadSaved | null {
  const name = readDownloadFailed(raw);
  if (name === null) return null;
  const folder = (raw as { folder?: unknown }).folder;
  return { name, folder: typeof folder === "string" ? folder : "" };
}

/**
 * The notice for a saved download: the folder by its own name in the title ("Guardado en
 * Descargas: vindle (2).json"), its whole path below.
 */
export function savedNotice({ name, folder }: DownloadSaved): { title: string; body?: string } {
  const trimmed = folder.replace(/\/+$/, "");
  const short = trimmed.slice(trimmed.lastIndexOf("/") + 1);
  if (short === "") return { title: "Guardado: " + name };
  return { title: "Guardado en " + short + ": " + name, body: trimmed };
}

/** The file name of a "download-failed" event, or null when the payload names none. */
export function readDownloadFailed(raw: unknown): string | null {
  if (raw === null || typeof raw !== "object") return null;
  const name = (raw as { name?: unknown }).name;
  return typeof name === "string" && name !== "" ? name : null;
}
