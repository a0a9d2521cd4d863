// The signed-in user as the pages show it, read from the ID token of Google's token answer. The
// token reaches the page from Google's token endpoint over TLS through the native exchange, so
// its signature is not checked here.

export interface Account {
  /** Display name; falls back to the e-mail address, then to "Tu cuenta". */
  name: string;
  /** E-mail address, or the empty text. */
  email: string;
  /** Address of the profile picture; absent when the token has none. */
  picture?: string;
}

const NO_NAME = "Tu cuenta";

function filled(value: unknown): string | null {
  return typeof value === "string" && value !== "" ? value : null;
}

function decodePayload(idToken: string): unknown {
  const part = idToken.split(".")[1];
  if (part === undefined) throw new Error("no payload");
  const base64 = part.replace(/-/g, "+").replace(/_/g, "/");
  const binary = atob(base64 + "=".repeat((4 - (base64.length % 4)) % 4));
  const bytes = Uint8Array.from(binary, (c) => c.charCodeAt(0));
  return JSON.parse(new TextDecoder().decode(bytes));
}

/** The account an ID token names; never fails (an unreadable token gives "Tu cuenta"). */
export function profileFromIdToken(idToken: string | null | undefined): Account {
  if (!idToken) return { name: NO_NAME, email: "" };
  try {
    const payload = decodePayload(idToken);
    if (payload === null || typeof payload !== "object") throw new Error("not an object");
    const p = payload as Record<string, unknown>;
    const email = filled(p.email) ?? "";
    const account: Account = { name: filled(p.name) ?? (email || NO_NAME), email };
    if (typeof p.picture === "string") account.picture = p.picture;
    return account;
  } catch {
    return { name: NO_NAME, email: "" };
  }
}
