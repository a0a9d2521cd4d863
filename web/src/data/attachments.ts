// Linked files: the `Attachment` record made from a pasted cloud-drive link, and the texts a row
// shows for one. Pure functions; the component that edits a list of them is editor/LinkAttachments.
import { PROVIDERS, type ProviderKey } from "./constants";
import { withWebScheme } from "./links";
import type { Attachment } from "./records";

// Host suffixes, compared as plain text (no label boundaries), in the order they are tried.
const PROVIDER_HOSTS: readonly (readonly [suffix: string, provider: ProviderKey])[] = [
  ["google.com", "gdrive"],
  ["onedrive.live.com", "onedrive"],
  ["1drv.ms", "onedrive"],
  ["sharepoint.com", "onedrive"],
  ["dropbox.com", "dropbox"],
];

const ICLOUD_DOMAIN = "icloud.com";

/** The provider of a link, from its host name; anything unknown or unparsable counts as iCloud. */
export function providerOf(url: string): ProviderKey {
  let host: string;
  try {
    host = new URL(url).hostname;
  } catch {
    return "icloud";
  }
  return PROVIDER_HOSTS.find(([suffix]) => host.endsWith(suffix))?.[1] ?? "icloud";
}

/**
 * The kind of a linked file from its name, a space and its URL. Extensions are read at the end of
 * the whole text (so the URL's ending decides); the words anywhere in it.
 */
export function attachmentKind(text: string): Attachment["kind"] {
  if (/\.(png|jpe?g|gif|webp|heic|svg)$/i.test(text)) return "image";
  if (/\.(xlsx?|csv|ods)$/i.test(text) || text.includes("spreadsheets")) return "sheet";
  if (/\.(docx?|txt|md|pptx?)$/i.test(text) || text.includes("document")) return "fileText";
  return "file";
}

/** The last path piece of a URL (query left out), percent-decoded; null when it is badly encoded. */
export function nameFromUrl(url: string): string | null {
  const pieces = url.split("?")[0].split("/").filter((p) => p !== "");
  try {
    return decodeURIComponent(pieces[pieces.length - 1] ?? "");
  } catch {
    return null;
  }
}

/** The small line under an attachment's name: the provider's name, or "Enlace" for a foreign link. */
export function attachmentSource(file: Pick<Attachment, "provider" | "url">): string {
  if (file.provider === "icloud" && !file.url.includes(ICLOUD_DOMAIN)) return "Enlace";
  return PROVIDERS[file.provider]?.name ?? "Enlace";
}

export type AttachmentDraft =
  | { ok: true; file: Attachment }
  | { ok: false; reason: "emptyUrl" | "badName" };

/** The record the add form makes from its two texts, or why it cannot make one. */
export function attachmentFromForm(urlText: string, nameText: string): AttachmentDraft {
  const typed = urlText.trim();
  if (typed === "") return { ok: false, reason: "emptyUrl" };
  const url = withWebScheme(typed);
  const name = nameText.trim() || nameFromUrl(url);
  if (name === null) return { ok: false, reason: "badName" };
  return { ok: true, file: { provider: providerOf(url), name, kind: attachmentKind(name + " " + url), url } };
}
