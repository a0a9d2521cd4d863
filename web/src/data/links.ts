// Addresses the user types or clicks: the scheme the program adds to a bare address, and the
// schemes it is willing to hand to the system's browser.

const OPENABLE_SCHEMES = new Set(["http:", "https:", "mailto:", "tel:"]);

/** The address with "https://" in front unless it already starts with "http://" or "https://". */
export function withWebScheme(text: string): string {
  return text.startsWith("http://") || text.startsWith("https://") ? text : "https://" + text;
}

/** True for a web, mail or telephone address; anything else (javascript:, file:, junk) is refused. */
export function isOpenableAddress(url: string): boolean {
  try {
    return OPENABLE_SCHEMES.has(new URL(url).protocol);
  } catch {
    return false;
  }
}
