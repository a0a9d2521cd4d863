// The random texts and the PKCE challenge of a sign-in attempt (RFC 7636, method S256), from the
// platform's secure random source and SHA-256.

/** Standard base64 of the bytes with "+" → "-", "/" → "_" and no "=" padding. */
export function base64url(bytes: Uint8Array): string {
  let binary = "";
  for (const byte of bytes) binary += String.fromCharCode(byte);
  return btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

/** n characters of letters, digits, "-" and "_", from n secure random bytes. */
export function randomToken(n: number): string {
  const bytes = new Uint8Array(n);
  crypto.getRandomValues(bytes);
  return base64url(bytes).slice(0, n);
}

/** The S256 challenge of a verifier: base64url of the SHA-256 of its UTF-8 bytes (43 characters). */
export async function codeChallenge(verifier: string): Promise<string> {
  const digest = await crypto.subtle.digest("SHA-256", new TextEncoder().encode(verifier));
  return base64url(new Uint8Array(digest));
}
