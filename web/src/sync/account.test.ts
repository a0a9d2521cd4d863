import { describe, expect, it } from "vitest";
import { profileFromIdToken } from "./account";
import { base64url } from "./pkce";

// An ID token as Google's token endpoint returns it: header, payload (base64url of UTF-8 JSON
// without padding) and a signature this module never looks at.
function idToken(payload: unknown): string {
  const part = (text: string) => base64url(new TextEncoder().encode(text));
  return `${part('{"alg":"RS256"}')}.${part(JSON.stringify(payload))}.signature`;
}

const NO_ONE = { name: "Tu cuenta", email: "" };

describe("profileFromIdToken", () => {
  it("reads name, e-mail and picture, accents included", () => {
    const token = idToken({ name: "María José Núñez", email: "maria@example.com", picture: "https://example.com/m.png" });
    expect(profileFromIdToken(token)).toEqual({ name: "María José Núñez", email: "maria@example.com", picture: "https://example.com/m.png" });
  });

  it.each([
    ["no name: the e-mail names the account", { email: "ana@example.com" }, { name: "ana@example.com", email: "ana@example.com" }],
    ["an empty name counts as none", { name: "", email: "ana@example.com" }, { name: "ana@example.com", email: "ana@example.com" }],
    ["neither name nor e-mail", { sub: "1" }, NO_ONE],
    ["values that are not texts", { name: 7, email: ["a"] }, NO_ONE],
    ["a payload that is not an object", "Ana", NO_ONE],
  ])("%s", (_, payload, account) => {
    expect(profileFromIdToken(idToken(payload))).toEqual(account);
  });

  it.each([
    ["no token", undefined],
    ["an empty token", ""],
    ["a token without a second part", "header"],
    ["a payload that is not base64", "a.%%%.c"],
    ["a payload that is not JSON", `a.${btoa("not json")}.c`],
  ])("gives the unnamed account for %s", (_, token) => {
    expect(profileFromIdToken(token)).toEqual(NO_ONE);
  });

  it("accepts standard padding and URL-safe characters alike", () => {
    // "???>>" in the name makes "/" and "+" appear in standard base64, and padding.
    const json = JSON.stringify({ name: "a???>>", email: "" });
    const standard = btoa(json);
    const urlSafe = standard.replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
    expect(profileFromIdToken(`h.${standard}.s`).name).toBe("a???>>");
    expect(profileFromIdToken(`h.${urlSafe}.s`).name).toBe("a???>>");
  });
});
