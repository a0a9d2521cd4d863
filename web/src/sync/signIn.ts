// One Google sign-in: OAuth 2.0 for installed applications with PKCE in the system browser. The
// native tier opens a loopback listener for Google's redirect, delivers it as "oauth-callback"
// and exchanges the code (keeping the refresh token to itself); this page builds the request,
// checks the answer belongs to this attempt and turns the ID token into an `Account`.
//
// An attempt waits for the first of: the redirect, 5 minutes, `cancelSignIn`. Settling, whichever
// way, stops the timer and ends the subscription. A second attempt gets its own listener, state
// and timer and takes over cancelling; the first ends by its timer or by a redirect carrying the
// other attempt's state.
import { hostConfig, invoke, listen, openExternal } from "../bridge";
import { profileFromIdToken, type Account } from "./account";
import {
  BAD_ANSWER,
  GOOGLE_CLIENT_ID,
  GOOGLE_CLIENT_SECRET,
  GOOGLE_SCOPES,
  readTokens,
  signInConfigured,
  startSession,
} from "./googleSession";
import { oauthErrorText } from "./oauthErrorText";
import { codeChallenge, randomToken } from "./pkce";

export const SIGN_IN_TIME_LIMIT_MS = 300_000;

const NOT_CONFIGURED = "Falta configurar el cliente de Google (ver docs/google-cloud.md).";
const OTHER_ATTEMPT = "La respuesta de Google no coincide con este intento. Probá de nuevo.";
const TIMED_OUT = "Se agotó el tiempo para iniciar sesión. Probá de nuevo.";
const CANCELLED = "Inicio de sesión cancelado.";

/** The payload of "oauth-callback": each value a text, or null when the redirect lacked it. */
interface OAuthCallback {
  code: string | null;
  state: string | null;
  error: string | null;
}

let cancelWaiting: ((error: Error) => void) | null = null;

function readCallback(payload: unknown): OAuthCallback {
  const p = (payload ?? {}) as Record<string, unknown>;
  const field = (v: unknown) => (typeof v === "string" ? v : null);
  return { code: field(p.code), state: field(p.state), error: field(p.error) };
}

function authorizationAddress(redirectUri: string, challenge: string, state: string): string {
  const query = new URLSearchParams({
    client_id: GOOGLE_CLIENT_ID,
    redirect_uri: redirectUri,
    response_type: "code",
    scope: GOOGLE_SCOPES,
    code_challenge: challenge,
    code_challenge_method: "S256",
    state,
    access_type: "offline",
    prompt: "consent select_account",
  });
  return `${hostConfig.googleAuthUrl}?${query.toString()}`;
}

/**
 * Subscribes to the redirect, then opens the browser; resolves with the redirect's code, or
 * rejects with the text of whatever ended the wait first.
 */
function awaitRedirect(state: string, address: string): Promise<string | null> {
  return new Promise((resolve, reject) => {
    let settled = false;
    let unlisten: (() => void) | null = null;
    const settle = (finish: () => void) => {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      unlisten?.();
      if (cancelWaiting === fail) cancelWaiting = null;
      finish();
    };
    const fail = (error: Error) => settle(() => reject(error));
    const timer = setTimeout(() => fail(new Error(TIMED_OUT)), SIGN_IN_TIME_LIMIT_MS);
    cancelWaiting = fail;

    const onRedirect = (payload: unknown) => {
      const { code, state: answered, error } = readCallback(payload);
      // The state comes first: the listener answers only its own attempt, but every listener's
      // event reaches this page, and an earlier attempt's must not end this one. Whatever the
      // error says, the panel shows only its own words for it.
      if (answered !== state) fail(new Error(OTHER_ATTEMPT));
      else if (error) fail(new Error(oauthErrorText(error)));
      else settle(() => resolve(code));
    };
    listen("oauth-callback", onRedirect).then(
      (off) => {
        if (settled) {
          off();
          return;
        }
        unlisten = off;
        // Without a browser the wait could only end by the timer; the opener's text says why.
        openExternal(address).catch((e: unknown) => fail(e instanceof Error ? e : new Error(String(e))));
      },
      (e: unknown) => fail(e instanceof Error ? e : new Error(String(e))),
    );
  });
}

/**
 * One complete sign-in attempt. Rejects with one of this module's texts or with the text a native
 * command failed with.
 */
export async function signIn(): Promise<Account> {
  if (!signInConfigured) throw new Error(NOT_CONFIGURED);
  const verifier = randomToken(64);
  const challenge = await codeChallenge(verifier);
  const state = randomToken(24);
  // The listener answers only the redirect carrying this state: a forgery cannot end the attempt.
  const port = await invoke("oauth_listen", { state });
  if (typeof port !== "number" || !Number.isInteger(port) || port < 1 || port > 65535) throw new Error(BAD_ANSWER);
  const redirectUri = `http://127.0.0.1:${port}`;
  const code = await awaitRedirect(state, authorizationAddress(redirectUri, challenge, state));
  const tokens = readTokens(
    await invoke("oauth_exchange", { code, verifier, redirectUri, clientId: GOOGLE_CLIENT_ID, clientSecret: GOOGLE_CLIENT_SECRET }),
  );
  startSession(tokens);
  return profileFromIdToken(tokens.id_token);
}

/** Fails the attempt now waiting with "Inicio de sesión cancelado."; does nothing when none waits. */
export function cancelSignIn(): void {
  cancelWaiting?.(new Error(CANCELLED));
}
