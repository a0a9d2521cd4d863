// Record ids: a kind prefix, the creation time in base 36 and five random base-36 characters from
// the platform's secure random source. Ids are opaque: nothing parses them.

const DIGITS = "0123456789abcdefghijklmnopqrstuvwxyz";
const RANDOM_CHARS = 5;
// 252 is the largest multiple of 36 that fits a byte; bytes above it are drawn again so every
// character is equally likely.
const BYTE_LIMIT = 252;

function randomChars(count: number): string {
  let out = "";
  const bytes = new Uint8Array(count * 2);
  while (out.length < count) {
    crypto.getRandomValues(bytes);
    for (const b of bytes) {
      if (b < BYTE_LIMIT && out.length < count) out += DIGITS[b % 36];
    }
  }
  return out;
}

/** Prefixes: "f" folder, "l" list, "i" item, "n" note, "t" toast, "tm" timer. */
export function makeId(prefix: string): string {
  return prefix + Date.now().toString(36) + randomChars(RANDOM_CHARS);
}

/** A uniformly random whole number from 0 to `max` inclusive (`max` below 65536). */
export function randomInt(max: number): number {
  const span = max + 1;
  const limit = 65536 - (65536 % span);
  const buf = new Uint16Array(1);
  for (;;) {
    crypto.getRandomValues(buf);
    if (buf[0] < limit) return buf[0] % span;
  }
}
