import { afterEach, describe, expect, it, vi } from "vitest";
import { base64url, codeChallenge, randomToken } from "./pkce";

// RFC 7636, appendix B: the 32 random octets, the verifier they encode to and its S256 challenge.
const RFC_OCTETS = [
  116, 24, 223, 180, 151, 153, 224, 37, 79, 250, 96, 125, 216, 173, 187, 186, 22, 212, 37, 77, 105, 214, 191, 240, 91, 88, 5, 88, 83, 132, 141, 121,
];
const RFC_VERIFIER = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
const RFC_CHALLENGE = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM";

afterEach(() => {
  vi.restoreAllMocks();
});

describe("base64url", () => {
  it.each([
    ["the RFC's octets", RFC_OCTETS, RFC_VERIFIER],
    ["nothing", [], ""],
    ["one byte (two padding characters dropped)", [0xff], "_w"],
    ["bytes that give + and / in standard base64", [0xfb, 0xff, 0xbf], "-_-_"],
    ["two bytes (one padding character dropped)", [0x00, 0x10], "ABA"],
  ])("encodes %s", (_, bytes, text) => {
    expect(base64url(new Uint8Array(bytes))).toBe(text);
  });
});

describe("randomToken", () => {
  it.each([24, 64])("gives %i characters of the URL-safe alphabet from as many secure bytes", (n) => {
    const spy = vi.spyOn(crypto, "getRandomValues");
    const token = randomToken(n);
    expect(token).toMatch(new RegExp(`^[A-Za-z0-9_-]{${n}}$`));
    expect((spy.mock.calls[0][0] as Uint8Array).length).toBe(n);
  });

  it("differs between calls", () => {
    expect(randomToken(24)).not.toBe(randomToken(24));
  });
});

describe("codeChallenge", () => {
  it("matches the RFC's verifier and challenge pair", async () => {
    expect(await codeChallenge(RFC_VERIFIER)).toBe(RFC_CHALLENGE);
  });

  it("hashes the UTF-8 bytes and always gives 43 characters", async () => {
    const challenge = await codeChallenge(randomToken(64));
    expect(challenge).toMatch(/^[A-Za-z0-9_-]{43}$/);
    // SHA-256 of the UTF-8 bytes of "ñ" (c3 b1), not of the code unit 0xf1.
    expect(await codeChallenge("ñ")).toBe("Aku5CIjKiaFaGem92McSv7BwRl_OHvJeQ8Fw6kT8Xl8");
  });
});
