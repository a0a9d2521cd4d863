// The host configuration as pages read it: every field checked on its own, so one bad value costs
// only that value.
import { afterEach, describe, expect, it, vi } from "vitest";
import { DEFAULT_HOST_CONFIG, readHostConfig } from "./hostConfig";

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("readHostConfig", () => {
  it("takes a complete configuration, trimming the client and dropping trailing slashes", () => {
    expect(
      readHostConfig({
        googleClientId: "  id.apps.googleusercontent.com\n",
        googleClientSecret: " GOCSPX-secret ",
        googleAuthUrl: "http://127.0.0.1:4000/o/oauth2/v2/auth",
        googleDriveUrl: "http://127.0.0.1:4000/drive/v3/",
        googleUploadUrl: "https://uploads.example.com/upload/drive/v3//",
        updaterConfigured: true,
      }),
    ).toEqual({
      googleClientId: "id.apps.googleusercontent.com",
      googleClientSecret: "GOCSPX-secret",
      googleAuthUrl: "http://127.0.0.1:4000/o/oauth2/v2/auth",
      googleDriveUrl: "http://127.0.0.1:4000/drive/v3",
      googleUploadUrl: "https://uploads.example.com/upload/drive/v3",
      updaterConfigured: true,
    });
  });

  it.each([
    ["no object", undefined],
    ["null", null],
    ["a text", "config"],
    ["an empty object", {}],
    ["values of the wrong type", { googleClientId: 12, googleClientSecret: null, googleAuthUrl: 5, updaterConfigured: "yes" }],
  ])("gives the defaults for %s", (_, raw) => {
    expect(readHostConfig(raw)).toEqual(DEFAULT_HOST_CONFIG);
  });

  it.each([
    ["not an address", "drive"],
    ["plain http off this machine", "http://drive.example.com/drive/v3"],
    ["another scheme", "file:///drive/v3"],
    ["a query", "https://www.googleapis.com/drive/v3?key=1"],
  ])("keeps Google's endpoint for %s", (_, value) => {
    const config = readHostConfig({ googleDriveUrl: value });
    expect(config.googleDriveUrl).toBe("https://www.googleapis.com/drive/v3");
  });
});

describe("the page's configuration", () => {
  async function load(window: object) {
    vi.resetModules();
    vi.stubGlobal("window", window);
    return (await import("./hostConfig")).hostConfig;
  }

  it("comes from the host object", async () => {
    const config = await load({ __VINDLE_HOST__: { config: { googleClientId: " abc " } } });
    expect(config.googleClientId).toBe("abc");
    expect(config.googleAuthUrl).toBe("https://accounts.google.com/o/oauth2/v2/auth");
  });

  it("is the defaults in a plain browser and when reading it throws", async () => {
    expect(await load({})).toEqual(DEFAULT_HOST_CONFIG);
    const hostile = {
      get config() {
        throw new Error("no");
      },
    };
    expect(await load({ __VINDLE_HOST__: hostile })).toEqual(DEFAULT_HOST_CONFIG);
  });
});
