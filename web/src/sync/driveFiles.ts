// The Drive files of the program, in the hidden application-data space of the user's Drive: find
// every file of a name, read one, create one (multipart upload), replace one's content, delete
// one. Contents travel as text; what they hold is the sync cycle's business. Each operation runs
// under the Drive time limit and rejects as `driveFetch` does, so a 404 (`isDriveNotFound`) tells
// a file that is gone from any other failure.
import { hostConfig } from "../bridge";
import { driveFetch, withDriveTimeLimit } from "./driveFetch";

export const DRIVE_FILE_NAME = "vindle-data.json";
export const APP_DATA_SPACE = "appDataFolder";

const JSON_TYPE = "application/json";
const UNEXPECTED = "Google Drive respondió algo inesperado.";

export interface DriveFile {
  id: string;
  /** RFC 3339 time of the last change, as Drive reports it. */
  modifiedTime: string;
}

function fileAddress(base: string, id: string, query = ""): string {
  return `${base}/files/${encodeURIComponent(id)}${query}`;
}

// A text literal of Drive's query language.
function queryText(value: string): string {
  return `'${value.replace(/\\/g, "\\\\").replace(/'/g, "\\'")}'`;
}

function readFileList(answer: unknown): DriveFile[] {
  const files = (answer as { files?: unknown } | null)?.files;
  if (!Array.isArray(files)) throw new Error(UNEXPECTED);
  return files
    .filter((f): f is Record<string, unknown> => f !== null && typeof f === "object" && typeof f.id === "string" && f.id !== "")
    .map((f) => ({ id: f.id as string, modifiedTime: typeof f.modifiedTime === "string" ? f.modifiedTime : "" }));
}

function modifiedMs(file: DriveFile): number {
  const ms = Date.parse(file.modifiedTime);
  return Number.isNaN(ms) ? -Infinity : ms;
}

/**
 * Every file of that name in the application-data space, most recently modified first. Files
 * changed at the same moment come in id order, so every machine ranks them alike.
 */
export function findDriveFiles(name: string = DRIVE_FILE_NAME): Promise<DriveFile[]> {
  const query = [
    ["spaces", APP_DATA_SPACE],
    ["q", `name=${queryText(name)} and trashed=false`],
    ["fields", "files(id,modifiedTime)"],
    ["orderBy", "modifiedTime desc"],
  ]
    .map(([k, v]) => `${k}=${encodeURIComponent(v)}`)
    .join("&");
  return withDriveTimeLimit(async (signal) => {
    const response = await driveFetch(`${hostConfig.googleDriveUrl}/files?${query}`, { signal });
    const files = readFileList(JSON.parse(await response.text()));
    return files.sort((a, b) => modifiedMs(b) - modifiedMs(a) || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
  });
}

/** The text content of a file. */
export function readDriveText(id: string): Promise<string> {
  return withDriveTimeLimit(async (signal) => {
    const response = await driveFetch(fileAddress(hostConfig.googleDriveUrl, id, "?alt=media"), { signal });
    return response.text();
  });
}

// "vindle" and about ten base-36 characters; drawn again in the unlikely case the content holds it.
function boundaryFor(content: string): string {
  let boundary: string;
  do boundary = "vindle" + Math.random().toString(36).slice(2);
  while (content.includes(boundary));
  return boundary;
}

/** The multipart/related body of a new file: its metadata, then its JSON content. */
function multipartBody(boundary: string, metadata: object, content: string): string {
  const CRLF = "\r\n";
  return (
    `--${boundary}${CRLF}Content-Type: application/json; charset=UTF-8${CRLF}${CRLF}${JSON.stringify(metadata)}${CRLF}` +
    `--${boundary}${CRLF}Content-Type: ${JSON_TYPE}${CRLF}${CRLF}${content}${CRLF}` +
    `--${boundary}--`
  );
}

/** Creates a JSON file in the application-data space; resolves with its id. */
export function createDriveFile(content: string, name: string = DRIVE_FILE_NAME): Promise<string> {
  const boundary = boundaryFor(content);
  const body = multipartBody(boundary, { name, parents: [APP_DATA_SPACE], mimeType: JSON_TYPE }, content);
  return withDriveTimeLimit(async (signal) => {
    const response = await driveFetch(`${hostConfig.googleUploadUrl}/files?uploadType=multipart&fields=id`, {
      method: "POST",
      headers: { "Content-Type": `multipart/related; boundary=${boundary}` },
      body,
      signal,
    });
    const id = (JSON.parse(await response.text()) as { id?: unknown } | null)?.id;
    if (typeof id !== "string" || id === "") throw new Error(UNEXPECTED);
    return id;
  });
}

/** Replaces a file's content; resolves with its new modified time ("" when Drive did not say). */
export function updateDriveFile(id: string, content: string): Promise<string> {
  return withDriveTimeLimit(async (signal) => {
    const response = await driveFetch(fileAddress(hostConfig.googleUploadUrl, id, "?uploadType=media&fields=modifiedTime"), {
      method: "PATCH",
      headers: { "Content-Type": JSON_TYPE },
      body: content,
      signal,
    });
    const time = (JSON.parse((await response.text()) || "null") as { modifiedTime?: unknown } | null)?.modifiedTime;
    return typeof time === "string" ? time : "";
  });
}

/** Deletes a file for good (files of the application-data space have no trash). */
export function deleteDriveFile(id: string): Promise<void> {
  return withDriveTimeLimit(async (signal) => {
    const response = await driveFetch(fileAddress(hostConfig.googleDriveUrl, id), { method: "DELETE", signal });
    await response.text();
  });
}
