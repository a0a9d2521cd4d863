// The panel page's Google session: the OAuth client the program runs with, the access token kept
// in memory (the refresh token never leaves the native tier, which refreshes on request), whether
// a session is stored, and signing out. The cache lives as long as the page and is never
// persisted, so the first Drive request after a start refreshes.
import { hostConfig, invoke, isNativeShell } from "../bridge";

export const GOOGLE_CLIENT_ID: string = hostConfig.googleClientId;
export const GOOGLE_CLIENT_SECRET: string = hostConfig.googleClientSecret;

export const GOOGLE_SCOPES = ["openid", "email", "profile", "https://www.googleapis.com/auth/drive.appdata"].join(" ");

/** Sign-in can run: inside the program, with a client id. */
export const signInConfigured: boolean = isNativeShell && GOOGLE_CLIENT_ID !== "";

/** The program has a client id, whatever the host (the welcome screen tells the two cases apart). */
export const googleClientConfigured: boolean = GOOGLE_CLIENT_ID !== "";

/** The native token answer: never the refresh token. */
export interface Tokens {
  access_token: string;
  expires_in: number;
  id_token?: string;
}

const NOT_CONFIGURED = "Sin cuenta de Google configurada.";
/** An answer of the native tier that is not of the promised shape (never expected). */
export const BAD_ANSWER = "Respuesta inválida del servicio de Google.";

let accessToken: string | null = null;
let expiresAt = 0;
// Bumped whenever the session changes hands (sign-in, sign-out): a refresh that was asked for
// before must not put the previous session's token back in the cache.
let sessionEpoch = 0;

/** The native answer as `Tokens`; anything else is refused rather than cached. */
export function readTokens(answer: unknown): Tokens {
  const t = (answer ?? {}) as Record<string, unknown>;
  if (typeof t.access_token !== "string" || t.access_token === "" || typeof t.expires_in !== "number" || !Number.isFinite(t.expires_in)) {
    throw new Error(BAD_ANSWER);
  }
  const tokens: Tokens = { access_token: t.access_token, expires_in: t.expires_in };
  if (typeof t.id_token === "string") tokens.id_token = t.id_token;
  return tokens;
}

/** Caches the access token, treated as expired one minute before Google says it is. */
export function rememberTokens(tokens: Tokens): void {
  accessToken = tokens.access_token;
  expiresAt = Date.now() + (tokens.expires_in - 60) * 1000;
}

/** Replaces the cached token with the first one of a new session (a completed sign-in). */
export function startSession(tokens: Tokens): void {
  sessionEpoch++;
  rememberTokens(tokens);
}

/** The access token: the cached one unless it is stale or `force`, else a native refresh. */
export async function getAccessToken(force = false): Promise<string> {
  if (!force && accessToken !== null && Date.now() < expiresAt) return accessToken;
  if (!signInConfigured) throw new Error(NOT_CONFIGURED);
  const epoch = sessionEpoch;
  const tokens = readTokens(await invoke("oauth_refresh", { clientId: GOOGLE_CLIENT_ID, clientSecret: GOOGLE_CLIENT_SECRET }));
  // Signed out (or in again) while the refresh ran: the token belongs to a session that is gone.
  if (epoch !== sessionEpoch) throw new Error("NO_SESSION");
  rememberTokens(tokens);
  return tokens.access_token;
}

/** Whether the native tier holds a refresh token; never rejects. */
export async function hasSession(): Promise<boolean> {
  if (!signInConfigured) return false;
  try {
    return (await invoke("oauth_has_session")) === true;
  } catch {
    return false;
  }
}

/** Forgets the cached token and has the native tier revoke and delete the stored one; never rejects. */
export async function signOut(): Promise<void> {
  accessToken = null;
  expiresAt = 0;
  sessionEpoch++;
  if (!isNativeShell) return;
  try {
    await invoke("oauth_signout");
  } catch {
    // The native side deletes the credential whatever the revocation did; nothing is left to undo.
  }
}
