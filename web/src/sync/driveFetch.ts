// Authorised requests to Google Drive. Each carries the session's access token; a 401 forces one
// refresh and one repeat; any other answer outside 200-299 rejects with a `DriveError` whose
// message is "Google Drive respondió " with the status and the start of the body, and whose
// `status` lets callers tell a missing file (404) from other failures. A network failure rejects
// with the platform's own error.
import { getAccessToken } from "./googleSession";

/** How long one Drive operation (token, request and body) may take before it counts as offline. */
export const DRIVE_TIME_LIMIT_MS = 120_000;

const TIMED_OUT = "Sin conexión con Google Drive: no respondió en 2 minutos.";
const BODY_START = 160;

export class DriveError extends Error {
  readonly status: number;
  constructor(status: number, body: string) {
    const start = Array.from(body).slice(0, BODY_START).join("");
    super(`Google Drive respondió ${status}${start ? `: ${start}` : ""}`);
    this.name = "DriveError";
    this.status = status;
  }
}

/** A Drive answer 404: the file (or the id) is gone. */
export function isDriveNotFound(error: unknown): boolean {
  return error instanceof DriveError && error.status === 404;
}

/** Fetches `url` with the session's token; see the file's opening for what it rejects with. */
export async function driveFetch(url: string, init: RequestInit = {}, retry = true): Promise<Response> {
  const token = await getAccessToken();
  const headers = new Headers(init.headers);
  headers.set("Authorization", `Bearer ${token}`);
  const response = await fetch(url, { ...init, headers });
  if (response.status === 401 && retry) {
    await response.text().catch(() => "");
    await getAccessToken(true);
    return driveFetch(url, init, false);
  }
  if (!response.ok) {
    const body = await response.text().catch(() => "");
    throw new DriveError(response.status, body);
  }
  return response;
}

/**
 * Runs one Drive operation (its requests and the reading of their bodies) under the time limit:
 * a request the network never answers would otherwise hold up every later sync. At the limit the
 * requests are aborted and the operation rejects with a text that counts as no connection.
 */
export async function withDriveTimeLimit<T>(operation: (signal: AbortSignal) => Promise<T>): Promise<T> {
  const controller = new AbortController();
  let timer: ReturnType<typeof setTimeout> | undefined;
  const limit = new Promise<never>((_, reject) => {
    timer = setTimeout(() => {
      controller.abort();
      reject(new Error(TIMED_OUT));
    }, DRIVE_TIME_LIMIT_MS);
  });
  try {
    return await Promise.race([operation(controller.signal), limit]);
  } finally {
    clearTimeout(timer);
  }
}
