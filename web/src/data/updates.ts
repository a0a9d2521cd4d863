// Reading what the program's updater answers: the check's offer, the download's progress events
// and the version text. Each reader takes whatever arrived and never throws.

/** An update on offer: the published version, its date and its notes (null when absent). */
export interface UpdateOffer {
  version: string;
  date: string | null;
  body: string | null;
}

/** The check's answer: no newer version, an offer, or an answer that cannot be used. */
export type CheckAnswer = { kind: "none" } | { kind: "offer"; offer: UpdateOffer } | { kind: "invalid" };

/** One progress event of a download: the bytes since the previous one and the announced total. */
export interface DownloadChunk {
  chunk: number;
  total: number | null;
}

/** The code an updater error carries when this copy of the program has no update server. */
export const NOT_CONFIGURED = "UPDATER_NOT_CONFIGURED";

function textOrNull(v: unknown): string | null {
  return typeof v === "string" ? v : null;
}

function count(v: unknown): number | null {
  return typeof v === "number" && Number.isFinite(v) && v >= 0 ? v : null;
}

export function readCheckAnswer(raw: unknown): CheckAnswer {
  if (raw === null || raw === undefined) return { kind: "none" };
  if (typeof raw !== "object" || Array.isArray(raw)) return { kind: "invalid" };
  const o = raw as Record<string, unknown>;
  if (typeof o.version !== "string" || o.version.trim() === "") return { kind: "invalid" };
  return { kind: "offer", offer: { version: o.version.trim(), date: textOrNull(o.date), body: textOrNull(o.body) } };
}

export function readDownloadChunk(raw: unknown): DownloadChunk {
  const o = raw !== null && typeof raw === "object" ? (raw as Record<string, unknown>) : {};
  const total = count(o.contentLength);
  return { chunk: count(o.chunkLength) ?? 0, total: total !== null && total > 0 ? total : null };
}

export function readVersion(raw: unknown): string {
  return typeof raw === "string" ? raw.trim() : "";
}

/** The text of a failure, as the user may see it: the error's message, at most 160 characters. */
export function failureText(e: unknown, max = 160): string {
  const text = e instanceof Error ? e.message : typeof e === "string" ? e : String(e);
  return Array.from(text).slice(0, max).join("");
}

/** The failure says this copy has no update server configured. */
export function isNotConfigured(e: unknown): boolean {
  return failureText(e, Infinity).includes(NOT_CONFIGURED);
}
