import { describe, expect, it } from "vitest";
import { quoteForLog } from "./logText";

describe("quoteForLog", () => {
  it.each([
    ["plain text", "access_denied", '"access_denied"'],
    ["accents and symbols", "sesión €", '"sesión €"'],
    ["a line feed and a carriage return", "a\nb\rc", '"a\\u000ab\\u000dc"'],
    ["NUL, escape and the unit separator", "\u0000\u001b[31m\u001f", '"\\u0000\\u001b[31m\\u001f"'],
    ["DEL", "\u007f", '"\\u007f"'],
    ["next line U+0085", "a\u0085b", '"a\\u0085b"'],
    ["the terminal's command introducer U+009B", "\u009b2J", '"\\u009b2J"'],
    ["the first and last C1 controls", "\u0080\u009f", '"\\u0080\\u009f"'],
    ["the line and paragraph separators", "a\u2028b\u2029c", '"a\\u2028b\\u2029c"'],
    ["the characters just outside C1 and the separators", "\u00a0\u2027\u202a", '"\u00a0\u2027\u202a"'],
    ["quotes and backslashes", 'say "hi" \\n', '"say \\"hi\\" \\\\n"'],
  ])("%s", (_, text, logged) => {
    expect(quoteForLog(text)).toBe(logged);
  });

  it("leaves no character that ends a line or is a control", () => {
    const every = Array.from({ length: 0x3000 }, (_, i) => String.fromCharCode(i)).join("");
    expect(quoteForLog(every)).not.toMatch(/[\u0000-\u001f\u007f-\u009f\u2028\u2029]/);
  });
});
