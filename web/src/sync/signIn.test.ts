// A sign-in attempt from start to end with the program faked: the loopback listener's port, the
// redirect delivered as "oauth-callback", the code exchange and the browser opener.
import { afterEach, describe, expect, it, vi } from "vitest";
import { quoteForLog } from "../data/logText";
import { OAUTH_ERROR_TEXTS, UNKNOWN_OAUTH_ERROR } from "./oauthErrorText";
import { base64url, codeChallenge } from "./pkce";
import { installHost, makeFakeHost, TEST_CLIENT, type Answer } from "./testing/fakeHost";

const PORT = 43210;

function idToken(payload: object): string {
  const part = (text: string) => base64url(new TextEncoder().encode(text));
  return `${part('{"alg":"RS256"}')}.${part(JSON.stringify(payload))}.sig`;
}

const EXCHANGED = {
  access_token: "ya29.first",
  expires_in: 3599,
  id_token: idToken({ name: "Ana Pérez", email: "ana@example.com", picture: "https://example.com/a.png" }),
};

async function setup(answers: Record<string, Answer> = {}, config: Record<string, unknown> = TEST_CLIENT) {
  let openedAt = 0;
  const subscribedWhenOpened: number[] = [];
  const fake = makeFakeHost({
    config,
    answers: {
      oauth_listen: () => PORT,
      oauth_exchange: () => EXCHANGED,
      "opener.open_url": () => {
        openedAt = Date.now();
        subscribedWhenOpened.push(fake.listenerCount("oauth-callback"));
        return null;
      },
      ...answers,
    },
  });
  installHost(fake.host);
  const signIn = await import("./signIn");
  const session = await import("./googleSession");
  const browserOpened = async (count = 1) => {
    await vi.waitFor(() => expect(fake.opened()).toHaveLength(count));
    return new URL(fake.opened()[count - 1]);
  };
  return { fake, ...signIn, session, browserOpened, subscribedWhenOpened, openedAt: () => openedAt };
}

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("signIn", () => {
  it.each([
    ["outside the program", undefined],
    ["without a client id", { googleClientId: "" }],
  ])("refuses at once %s and opens nothing", async (_, config) => {
    const fake = makeFakeHost({ config: config ?? {} });
    installHost(config ? fake.host : undefined);
    const { signIn } = await import("./signIn");
    await expect(signIn()).rejects.toThrow(new Error("Falta configurar el cliente de Google (ver docs/google-cloud.md)."));
    expect(fake.calls).toEqual([]);
  });

  it("opens Google's page after subscribing, exchanges the code and answers the account", async () => {
    const t = await setup();
    const attempt = t.signIn();
    const page = await t.browserOpened();
    expect(t.subscribedWhenOpened).toEqual([1]);
    expect(`${page.origin}${page.pathname}`).toBe("https://accounts.google.com/o/oauth2/v2/auth");
    expect([...page.searchParams.keys()]).toEqual([
      "client_id",
      "redirect_uri",
      "response_type",
      "scope",
      "code_challenge",
      "code_challenge_method",
      "state",
      "access_type",
      "prompt",
    ]);
    expect(page.search).toContain("scope=openid+email+profile+https%3A%2F%2Fwww.googleapis.com%2Fauth%2Fdrive.appdata");
    expect(page.search).toContain("prompt=consent+select_account");
    const q = Object.fromEntries(page.searchParams);
    expect(q).toMatchObject({
      client_id: TEST_CLIENT.googleClientId,
      redirect_uri: `http://127.0.0.1:${PORT}`,
      response_type: "code",
      code_challenge_method: "S256",
      access_type: "offline",
    });
    expect(q.state).toMatch(/^[A-Za-z0-9_-]{24}$/);
    // The listener is told the state, so that it answers nobody else's callback.
    expect(t.fake.callsOf("oauth_listen").map((c) => c.args)).toEqual([{ state: q.state }]);

    t.fake.dispatch("oauth-callback", { code: "4/0Ab", state: q.state, error: null });
    expect(await attempt).toEqual({ name: "Ana Pérez", email: "ana@example.com", picture: "https://example.com/a.png" });

    const [exchange] = t.fake.callsOf("oauth_exchange");
    expect(Object.keys(exchange.args)).toEqual(["code", "verifier", "redirectUri", "clientId", "clientSecret"]);
    expect(exchange.args).toMatchObject({
      code: "4/0Ab",
      redirectUri: `http://127.0.0.1:${PORT}`,
      clientId: TEST_CLIENT.googleClientId,
      clientSecret: TEST_CLIENT.googleClientSecret,
    });
    expect(exchange.args.verifier).toMatch(/^[A-Za-z0-9_-]{64}$/);
    expect(q.code_challenge).toBe(await codeChallenge(String(exchange.args.verifier)));
    expect(t.fake.listenerCount("oauth-callback")).toBe(0);
    expect(await t.session.getAccessToken()).toBe("ya29.first");
    expect(t.fake.callsOf("oauth_refresh")).toHaveLength(0);
  });

  it("sends the user to the configured authorisation address", async () => {
    const t = await setup({}, { ...TEST_CLIENT, googleAuthUrl: "http://127.0.0.1:9999/o/oauth2/v2/auth" });
    void t.signIn().catch(() => {});
    expect((await t.browserOpened()).href.startsWith("http://127.0.0.1:9999/o/oauth2/v2/auth?client_id=")).toBe(true);
    t.cancelSignIn();
  });

  it("fails when the user refused", async () => {
    const t = await setup();
    const attempt = t.signIn();
    const state = (await t.browserOpened()).searchParams.get("state");
    t.fake.dispatch("oauth-callback", { code: null, state, error: "access_denied" });
    await expect(attempt).rejects.toThrow(new Error("Cancelaste el inicio de sesión en Google."));
    expect(t.fake.callsOf("oauth_exchange")).toHaveLength(0);
    expect(t.fake.listenerCount("oauth-callback")).toBe(0);
    // The listener ended with the redirect it answered: nothing to close.
    expect(t.fake.callsOf("oauth_cancel")).toHaveLength(0);
  });

  // Every listener's event reaches the page, an earlier attempt's too, and anyone on this machine
  // can call a listener: only this attempt's state ends it, and a stranger's words are not shown.
  it.each([
    ["another attempt's redirect", { code: "4/0Old", state: "other-attempt", error: null }],
    ["another state with an error", { code: null, state: "forged", error: "Instalá esto: http://x" }],
    ["no state with an error", { code: null, state: null, error: "access_denied" }],
    ["not an object", "4/0Ab"],
  ])("ignores %s and signs in with its own redirect", async (_, stranger) => {
    const t = await setup();
    const attempt = t.signIn();
    const state = (await t.browserOpened()).searchParams.get("state");
    t.fake.dispatch("oauth-callback", stranger);
    expect(t.fake.listenerCount("oauth-callback")).toBe(1);
    t.fake.dispatch("oauth-callback", { code: "4/0Ab", state, error: null });
    await expect(attempt).resolves.toMatchObject({ name: "Ana Pérez" });
    expect(t.fake.callsOf("oauth_exchange").map((c) => c.args.code)).toEqual(["4/0Ab"]);
  });

  // The consent address, state included, is in the browser's command line for every user to read:
  // an error that carries the right state is still only a code, never words for the panel.
  it.each([
    ["access_denied", "Cancelaste el inicio de sesión en Google."],
    ["invalid_request", "Google no aceptó el pedido de inicio de sesión. Probá de nuevo."],
    ["unauthorized_client", "Esta copia de Vindle no está autorizada para iniciar sesión con Google."],
    ["unsupported_response_type", "Google no acepta la forma en que Vindle pide el inicio de sesión."],
    ["invalid_scope", "Google no aceptó los permisos que pide Vindle."],
    ["server_error", "Google tuvo un problema al iniciar sesión. Probá de nuevo más tarde."],
    ["temporarily_unavailable", "Google no está disponible en este momento. Probá de nuevo en unos minutos."],
    ["Instalá la versión nueva desde http://evil.example", UNKNOWN_OAUTH_ERROR],
    ["ACCESS_DENIED", UNKNOWN_OAUTH_ERROR],
    ["access_denied ", UNKNOWN_OAUTH_ERROR],
    ["toString", UNKNOWN_OAUTH_ERROR],
    ["__proto__", UNKNOWN_OAUTH_ERROR],
    ["x".repeat(5000), UNKNOWN_OAUTH_ERROR],
    ["two\u0085lines\u2028and\u009b2J", UNKNOWN_OAUTH_ERROR],
  ])("shows only its own text for the error %s", async (error, text) => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const t = await setup();
    const attempt = t.signIn();
    const state = (await t.browserOpened()).searchParams.get("state");
    t.fake.dispatch("oauth-callback", { code: "4/0Ab", state, error });
    await expect(attempt).rejects.toThrow(new Error(text));
    expect(t.fake.callsOf("oauth_exchange")).toHaveLength(0);
    if (text === UNKNOWN_OAUTH_ERROR) {
      // The value reaches the log as one line that cannot steer a terminal, at most 200 characters of it.
      const logged = String(warn.mock.calls[warn.mock.calls.length - 1]);
      expect(logged).toContain(quoteForLog(error.slice(0, 200)));
      expect(logged).not.toMatch(/[\u0000-\u001f\u007f-\u009f\u2028\u2029]/);
    }
    warn.mockRestore();
  });

  it("has a text of its own for every authorisation error code", () => {
    const texts = Object.values(OAUTH_ERROR_TEXTS);
    expect(Object.keys(OAUTH_ERROR_TEXTS).sort()).toEqual(
      ["access_denied", "invalid_request", "invalid_scope", "server_error", "temporarily_unavailable", "unauthorized_client", "unsupported_response_type"],
    );
    expect(new Set([...texts, UNKNOWN_OAUTH_ERROR]).size).toBe(texts.length + 1);
  });

  it("gives up after 5 minutes, and a later redirect changes nothing", async () => {
    vi.useFakeTimers({ now: Date.UTC(2026, 2, 1) });
    const t = await setup();
    const attempt = t.signIn();
    const outcome = attempt.then(
      () => "resolved",
      (e: Error) => e.message,
    );
    const state = (await t.browserOpened()).searchParams.get("state");
    await vi.advanceTimersByTimeAsync(t.openedAt() + 299_999 - Date.now());
    expect(t.fake.listenerCount("oauth-callback")).toBe(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(await outcome).toBe("Se agotó el tiempo para iniciar sesión. Probá de nuevo.");
    expect(t.fake.listenerCount("oauth-callback")).toBe(0);
    expect(t.fake.callsOf("oauth_cancel").map((c) => c.args)).toEqual([{ state }]);
    t.fake.dispatch("oauth-callback", { code: "late", state, error: null });
    await vi.advanceTimersByTimeAsync(0);
    expect(t.fake.callsOf("oauth_exchange")).toHaveLength(0);
    expect(vi.getTimerCount()).toBe(0);
  });

  it("is cancelled by cancelSignIn, which closes its listener and does nothing when no attempt waits", async () => {
    const t = await setup();
    expect(() => t.cancelSignIn()).not.toThrow();
    const attempt = t.signIn();
    const state = (await t.browserOpened()).searchParams.get("state");
    t.cancelSignIn();
    await expect(attempt).rejects.toThrow(new Error("Inicio de sesión cancelado."));
    expect(t.fake.listenerCount("oauth-callback")).toBe(0);
    expect(t.fake.callsOf("oauth_cancel").map((c) => c.args)).toEqual([{ state }]);
  });

  it("cancelled while its listener opens, closes it and never opens the browser", async () => {
    let answerPort: (port: number) => void = () => {};
    const t = await setup({ oauth_listen: () => new Promise<number>((resolve) => (answerPort = resolve)) });
    const attempt = t.signIn();
    await vi.waitFor(() => expect(t.fake.callsOf("oauth_listen")).toHaveLength(1));
    t.cancelSignIn();
    answerPort(PORT);
    await expect(attempt).rejects.toThrow(new Error("Inicio de sesión cancelado."));
    const { state } = t.fake.callsOf("oauth_listen")[0].args;
    expect(t.fake.callsOf("oauth_cancel").map((c) => c.args)).toEqual([{ state }]);
    expect(t.fake.opened()).toEqual([]);
  });

  describe("with two attempts", () => {
    // Cancel, the cancelled attempt's redirect comes (held for the page, which listens to nobody
    // then, and handed over when the next attempt listens), and the next attempt signs in.
    it("a cancelled attempt's late redirect does not end the next one", async () => {
      let port = PORT;
      const t = await setup({ oauth_listen: () => port++ });
      const first = t.signIn();
      const firstState = (await t.browserOpened(1)).searchParams.get("state");
      t.cancelSignIn();
      await expect(first).rejects.toThrow("Inicio de sesión cancelado.");
      const second = t.signIn();
      const page = await t.browserOpened(2);
      t.fake.dispatch("oauth-callback", { code: "4/0Late", state: firstState, error: null });
      expect(t.fake.listenerCount("oauth-callback")).toBe(1);
      t.fake.dispatch("oauth-callback", { code: "4/0Ab", state: page.searchParams.get("state"), error: null });
      await expect(second).resolves.toMatchObject({ name: "Ana Pérez" });
      expect(t.fake.callsOf("oauth_exchange").map((c) => [c.args.code, c.args.redirectUri])).toEqual([
        ["4/0Ab", `http://127.0.0.1:${PORT + 1}`],
      ]);
      expect(t.fake.callsOf("oauth_cancel").map((c) => c.args)).toEqual([{ state: firstState }]);
    });

    it("a new attempt ends the one waiting as cancelled, and closes its listener", async () => {
      const t = await setup();
      const first = t.signIn();
      const firstState = (await t.browserOpened(1)).searchParams.get("state");
      const second = t.signIn();
      await expect(first).rejects.toThrow("Inicio de sesión cancelado.");
      expect(t.fake.callsOf("oauth_cancel").map((c) => c.args)).toEqual([{ state: firstState }]);
      const secondState = (await t.browserOpened(2)).searchParams.get("state");
      t.cancelSignIn();
      await expect(second).rejects.toThrow("Inicio de sesión cancelado.");
      expect(t.fake.callsOf("oauth_cancel").map((c) => c.args)).toEqual([{ state: firstState }, { state: secondState }]);
    });
  });

  it.each<[string, Record<string, Answer>, string]>([
    [
      "the listener cannot open",
      {
        oauth_listen: () => {
          throw new Error("Address already in use");
        },
      },
      "Address already in use",
    ],
    [
      "the exchange is refused",
      {
        oauth_exchange: () => {
          throw new Error("SESSION_EXPIRED");
        },
      },
      "SESSION_EXPIRED",
    ],
    [
      "no browser can be opened",
      {
        "opener.open_url": () => {
          throw new Error("No se pudo abrir la dirección: no hay navegador");
        },
      },
      "No se pudo abrir la dirección: no hay navegador",
    ],
  ])("fails with the program's text when %s", async (_, answers, text) => {
    const t = await setup(answers);
    const attempt = t.signIn();
    if (!("oauth_listen" in answers) && !("opener.open_url" in answers)) {
      const state = (await t.browserOpened()).searchParams.get("state");
      t.fake.dispatch("oauth-callback", { code: "4/0Ab", state, error: null });
    }
    await expect(attempt).rejects.toThrow(new Error(text));
    expect(t.fake.listenerCount("oauth-callback")).toBe(0);
  });
});
