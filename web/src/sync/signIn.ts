// One Google sign-in: OAuth 2.0 for installed applications with PKCE in the system browser. The
// native tier opens a loopback listener for Google's redirect, delivers it as "oauth-callback"
// and exchanges the code (keeping the refresh token to itself); this page builds the request,
// checks the answer belongs to this attempt and turns the ID token into an `Account`.
//
// An attempt waits for the first of: its own redirect, 5 minutes, `cancelSignIn`, the start of
// another attempt. Settling, whichever way, stops the timer and ends the subscription; ending
// without the redirect also has the program close the attempt's listener ("oauth_cancel"), so a
// late redirect of a given-up attempt finds no page to answer it and no event reaches the page.
// One attempt waits at a time: a new one ends the one waiting as cancelled. A callback carrying
// another state (an earlier attempt's, replayed to a page that starts listening again, or a
// forgery) is not this attempt's and is ignored: only the redirect of this attempt ends it.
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
import { quoteForLog } from "../data/logText";
import { oauthErrorText } from "./oauthErrorText";
import { codeChallenge, randomToken } from "./pkce";

export const SIGN_IN_TIME_LIMIT_MS = 300_000;

const NOT_CONFIGURED = "Falta configurar el cliente de Google (ver docs/google-cloud.md).";
const TIMED_OUT = "Se agotó el tiempo para iniciar sesión. Probá de nuevo.";
const CANCELLED = "Inicio de sesión cancelado.";

/** The payload of "oauth-callback": each value a text, or null when the redirect lacked it. */
interface OAuthCallback {
  code: string | null;
  state: string | null;
  error: string | null;
}

// Ends the attempt now waiting as cancelled; null when none waits.
let cancelWaiting: (() => void) | null = null;
// Counts attempts and cancellations: an attempt that finds it changed while its listener was
// being opened was cancelled or replaced before it could wait.
let generation = 0;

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
 * Closes a given-up attempt's listener. A program that cannot close it (an older one, or one whose
 * command failed) leaves it to its own deadline, and its redirect is ignored all the same: the
 * failure costs nothing but is logged, so a listener left open is not a mystery.
 */
function closeListener(state: string): void {
  invoke("oauth_cancel", { state }).catch((e: unknown) =>
    console.warn("[vindle] sign-in listener left to its deadline:", quoteForLog(String(e))),
  );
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
      if (cancelWaiting === cancel) cancelWaiting = null;
      finish();
    };
    // Ended before its redirect: the listener goes too.
    const giveUp = (error: Error) =>
      settle(() => {
        closeListener(state);
        reject(error);
      });
    const cancel = () => giveUp(new Error(CANCELLED));
    const timer = setTimeout(() => giveUp(new Error(TIMED_OUT)), SIGN_IN_TIME_LIMIT_MS);
    cancelWaiting = cancel;

    const onRedirect = (payload: unknown) => {
      const { code, state: answered, error } = readCallback(payload);
      // The state comes first: every listener's event reaches this page, and one held for the
      // page while it did not listen is handed over when it listens again, so an earlier
      // attempt's redirect may come now; it must not end this one. Whatever the error says, the
      // panel shows only its own words for it.
      if (answered !== state) return;
      if (error) settle(() => reject(new Error(oauthErrorText(error))));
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
        openExternal(address).catch((e: unknown) => giveUp(e instanceof Error ? e : new Error(String(e))));
      },
      (e: unknown) => giveUp(e instanceof Error ? e : new Error(String(e))),
    );
  });
}

/**
 * One complete sign-in attempt. Rejects with one of this module's texts or with the text a native
 * command failed with.
 */
export async function signIn(): Promise<Account> {
  if (!signInConfigured) throw new Error(NOT_CONFIGURED);
  cancelWaiting?.();
  const mine = ++generation;
  const verifier = randomToken(64);
  const challenge = await codeChallenge(verifier);
  const state = randomToken(24);
  // The listener answers only the redirect carrying this state: a forgery cannot end the attempt.
  const port = await invoke("oauth_listen", { state });
  if (typeof port !== "number" || !Number.isInteger(port) || port < 1 || port > 65535) throw new Error(BAD_ANSWER);
  if (mine !== generation) {
    closeListener(state);
    throw new Error(CANCELLED);
  }
  const redirectUri = `http://127.0.0.1:${port}`;
  const code = await awaitRedirect(state, authorizationAddress(redirectUri, challenge, state));
  const tokens = readTokens(
    await invoke("oauth_exchange", { code, verifier, redirectUri, clientId: GOOGLE_CLIENT_ID, clientSecret: GOOGLE_CLIENT_SECRET }),
  );
  startSession(tokens);
  return profileFromIdToken(tokens.id_token);
}

/**
 * Fails the attempt now waiting with "Inicio de sesión cancelado." and has the program close its
 * listener; does nothing when none waits.
 */
export function cancelSignIn(): void {
  generation++;
  cancelWaiting?.();
}
