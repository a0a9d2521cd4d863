// The access-token cache and the session commands, with the host object of the program faked.
import { afterEach, describe, expect, it, vi } from "vitest";
import { installHost, makeFakeHost, type Answer } from "./testing/fakeHost";

function tokens(n: number) {
  return { access_token: `ya29.t${n}`, expires_in: 3599 };
}

async function loadSession(answers: Record<string, Answer> = {}, config?: Record<string, unknown>) {
  let refreshes = 0;
  const fake = makeFakeHost({ config, answers: { oauth_refresh: () => tokens(++refreshes), ...answers } });
  installHost(fake.host);
  return { fake, session: await import("./googleSession") };
}

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("getAccessToken", () => {
  it("keeps a token for its lifetime less one minute", async () => {
    vi.useFakeTimers({ now: Date.UTC(2026, 2, 1) });
    const { fake, session } = await loadSession();
    session.rememberTokens(tokens(0));
    vi.advanceTimersByTime(3_538_999);
    expect(await session.getAccessToken()).toBe("ya29.t0");
    expect(fake.callsOf("oauth_refresh")).toHaveLength(0);
    vi.advanceTimersByTime(1);
    expect(await session.getAccessToken()).toBe("ya29.t1");
    expect(fake.callsOf("oauth_refresh")[0].args).toEqual({
      clientId: "123456789012-abcdefghijklmnopqrstuvwxyz012345.apps.googleusercontent.com",
      clientSecret: "GOCSPX-abcdefghijklmnopqrstuvwxyz12",
    });
  });

  it("always refreshes when forced, and refreshes an empty cache", async () => {
    const { fake, session } = await loadSession();
    expect(await session.getAccessToken()).toBe("ya29.t1");
    expect(await session.getAccessToken()).toBe("ya29.t1");
    expect(await session.getAccessToken(true)).toBe("ya29.t2");
    expect(fake.callsOf("oauth_refresh")).toHaveLength(2);
  });

  it.each(["NO_SESSION", "SESSION_EXPIRED", "Sin conexión con Google: timeout"])("passes the native text %s on", async (text) => {
    const { session } = await loadSession({
      oauth_refresh: () => {
        throw new Error(text);
      },
    });
    await expect(session.getAccessToken()).rejects.toThrow(new Error(text));
  });

  it("refuses without a client id, or outside the program", async () => {
    const { fake, session } = await loadSession({}, { googleClientId: "  " });
    await expect(session.getAccessToken()).rejects.toThrow(new Error("Sin cuenta de Google configurada."));
    expect(fake.calls).toEqual([]);
    installHost();
    const browser = await import("./googleSession");
    await expect(browser.getAccessToken(true)).rejects.toThrow(new Error("Sin cuenta de Google configurada."));
  });

  it("does not cache a token whose refresh was asked for before a sign-out", async () => {
    let answer!: (value: unknown) => void;
    const { session } = await loadSession({ oauth_refresh: () => new Promise((resolve) => (answer = resolve)) });
    const pending = session.getAccessToken();
    await vi.waitFor(() => expect(answer).toBeDefined());
    await session.signOut();
    answer(tokens(9));
    await expect(pending).rejects.toThrow(new Error("NO_SESSION"));
  });
});

describe("hasSession and signOut", () => {
  it("asks the program whether a refresh token is stored, and never rejects", async () => {
    expect(await (await loadSession({ oauth_has_session: () => true })).session.hasSession()).toBe(true);
    expect(await (await loadSession({ oauth_has_session: () => false })).session.hasSession()).toBe(false);
    const failing = await loadSession({
      oauth_has_session: () => {
        throw new Error("x");
      },
    });
    expect(await failing.session.hasSession()).toBe(false);
  });

  it("answers false without asking when sign-in is not configured", async () => {
    const { fake, session } = await loadSession({ oauth_has_session: () => true }, {});
    expect(await session.hasSession()).toBe(false);
    expect(fake.calls).toEqual([]);
  });

  it("empties the cache and resolves even when the native call fails", async () => {
    const { fake, session } = await loadSession({
      oauth_signout: () => {
        throw new Error("keyring locked");
      },
    });
    session.rememberTokens(tokens(0));
    await expect(session.signOut()).resolves.toBeUndefined();
    expect(fake.callsOf("oauth_signout")).toHaveLength(1);
    expect(await session.getAccessToken()).toBe("ya29.t1");
  });

  it("in a plain browser only empties the cache", async () => {
    installHost();
    const session = await import("./googleSession");
    session.rememberTokens(tokens(0));
    await expect(session.signOut()).resolves.toBeUndefined();
    await expect(session.getAccessToken()).rejects.toThrow("Sin cuenta de Google configurada.");
  });
});
