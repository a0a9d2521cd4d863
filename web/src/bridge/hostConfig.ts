// The settings the program hands its pages on the host object (`config`): the Google OAuth client
// it was built or started with, Google's endpoints (tests point them at a local fake server) and
// whether updates are configured. Read once when this module is evaluated. Anything missing or
// malformed gives the defaults (no client, Google's own endpoints, no updater), and a plain browser
// always gets them.
import { host } from "./host";

export interface HostConfig {
  /** OAuth client id, trimmed; empty when the program has none (local use only). */
  readonly googleClientId: string;
  readonly googleClientSecret: string;
  /** Authorisation page opened in the system browser. */
  readonly googleAuthUrl: string;
  /** Drive API base (search, download, delete), without a trailing slash. */
  readonly googleDriveUrl: string;
  /** Drive upload API base (create, update), without a trailing slash. */
  readonly googleUploadUrl: string;
  readonly updaterConfigured: boolean;
}

export const DEFAULT_HOST_CONFIG: HostConfig = Object.freeze({
  googleClientId: "",
  googleClientSecret: "",
  googleAuthUrl: "https://accounts.google.com/o/oauth2/v2/auth",
  googleDriveUrl: "https://www.googleapis.com/drive/v3",
  googleUploadUrl: "https://www.googleapis.com/upload/drive/v3",
  updaterConfigured: false,
});

const LOOPBACK_HOSTS = new Set(["127.0.0.1", "localhost", "[::1]"]);

function text(value: unknown): string {
  return typeof value === "string" ? value.trim() : "";
}

// Tokens travel to these addresses, so plain http is accepted only on this machine.
function address(value: unknown, fallback: string): string {
  const candidate = text(value);
  try {
    const url = new URL(candidate);
    const safe = url.protocol === "https:" || (url.protocol === "http:" && LOOPBACK_HOSTS.has(url.hostname));
    return safe && !url.search && !url.hash ? candidate.replace(/\/+$/, "") : fallback;
  } catch {
    return fallback;
  }
}

/** The configuration a host object carries, with every unusable field replaced by its default. */
export function readHostConfig(raw: unknown): HostConfig {
  if (raw === null || typeof raw !== "object") return DEFAULT_HOST_CONFIG;
  const c = raw as Record<string, unknown>;
  const d = DEFAULT_HOST_CONFIG;
  return Object.freeze({
    googleClientId: text(c.googleClientId),
    googleClientSecret: text(c.googleClientSecret),
    googleAuthUrl: address(c.googleAuthUrl, d.googleAuthUrl),
    googleDriveUrl: address(c.googleDriveUrl, d.googleDriveUrl),
    googleUploadUrl: address(c.googleUploadUrl, d.googleUploadUrl),
    updaterConfigured: c.updaterConfigured === true,
  });
}

// A getter that throws counts as no configuration.
function loadHostConfig(): HostConfig {
  try {
    return readHostConfig((host as { config?: unknown } | null)?.config);
  } catch {
    return DEFAULT_HOST_CONFIG;
  }
}

/** This page's configuration, fixed for the page's life. */
export const hostConfig: HostConfig = loadHostConfig();
