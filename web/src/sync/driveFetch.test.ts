// Authorised Drive requests with the platform's fetch replaced: which token each request carries,
// the one forced refresh on 401, and the error texts.
import { afterEach, describe, expect, it, vi } from "vitest";
import { installHost, makeFakeHost } from "./testing/fakeHost";

type Reply = { status: number; body?: string };

async function setup(replies: Reply[]) {
  let refreshes = 0;
  const fake = makeFakeHost({ answers: { oauth_refresh: () => ({ access_token: `ya29.t${++refreshes}`, expires_in: 3599 }) } });
  installHost(fake.host);
  const sent: { url: string; init: RequestInit }[] = [];
  vi.stubGlobal(
    "fetch",
    vi.fn(async (url: string, init: RequestInit) => {
      sent.push({ url, init });
      const reply = replies.shift() ?? { status: 200 };
      return new Response(reply.body ?? null, { status: reply.status });
    }),
  );
  const drive = await import("./driveFetch");
  const tokens = () => sent.map((s) => new Headers(s.init.headers).get("Authorization"));
  return { fake, drive, sent, tokens };
}

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("driveFetch", () => {
  it("adds the token to the caller's headers and answers a success", async () => {
    const t = await setup([{ status: 200, body: "{}" }]);
    const response = await t.drive.driveFetch("https://drive.test/files", { method: "PATCH", headers: { "Content-Type": "application/json" }, body: "x" });
    expect(await response.text()).toBe("{}");
    expect(t.tokens()).toEqual(["Bearer ya29.t1"]);
    expect(new Headers(t.sent[0].init.headers).get("Content-Type")).toBe("application/json");
    expect(t.sent[0].init).toMatchObject({ method: "PATCH", body: "x" });
  });

  it("answers 401 with one forced refresh and one repeat", async () => {
    const t = await setup([{ status: 401, body: "expired" }, { status: 200, body: "ok" }]);
    const response = await t.drive.driveFetch("https://drive.test/files");
    expect(await response.text()).toBe("ok");
    expect(t.tokens()).toEqual(["Bearer ya29.t1", "Bearer ya29.t2"]);
    expect(t.fake.callsOf("oauth_refresh")).toHaveLength(2);
  });

  it("rejects a second 401 with the status and the body's start", async () => {
    const t = await setup([{ status: 401 }, { status: 401, body: '{"error":{"code":401}}' }, { status: 200 }]);
    await expect(t.drive.driveFetch("https://drive.test/files")).rejects.toMatchObject({ message: 'Google Drive respondió 401: {"error":{"code":401}}', status: 401 });
    expect(t.sent).toHaveLength(2);
  });

  it.each<[string, Reply, string]>([
    ["404 with an empty body", { status: 404, body: "" }, "Google Drive respondió 404"],
    ["403 with a long body", { status: 403, body: "é".repeat(200) }, `Google Drive respondió 403: ${"é".repeat(160)}`],
    ["500", { status: 500, body: "boom" }, "Google Drive respondió 500: boom"],
  ])("rejects %s", async (_, reply, text) => {
    const t = await setup([reply]);
    const failure = await t.drive.driveFetch("https://drive.test/files").catch((e: unknown) => e);
    expect(failure).toMatchObject({ message: text, status: reply.status });
    expect(t.drive.isDriveNotFound(failure)).toBe(reply.status === 404);
  });

  it("passes a network failure on unchanged", async () => {
    const t = await setup([]);
    vi.mocked(fetch).mockRejectedValueOnce(new TypeError("fetch failed"));
    await expect(t.drive.driveFetch("https://drive.test/files")).rejects.toThrow(new TypeError("fetch failed"));
  });

  it("passes the refresh's failure on when a 401 forces one", async () => {
    const t = await setup([{ status: 200 }, { status: 401 }]);
    await t.drive.driveFetch("https://drive.test/files");
    t.fake.host.invoke = async () => {
      throw new Error("SESSION_EXPIRED");
    };
    await expect(t.drive.driveFetch("https://drive.test/files")).rejects.toThrow(new Error("SESSION_EXPIRED"));
    expect(t.sent).toHaveLength(2);
  });
});

describe("withDriveTimeLimit", () => {
  it("aborts an operation the network never answers and rejects as no connection", async () => {
    vi.useFakeTimers();
    const { drive } = await setup([]);
    let seen: AbortSignal | undefined;
    const operation = drive.withDriveTimeLimit((signal) => {
      seen = signal;
      return new Promise<never>(() => {});
    });
    const outcome = operation.catch((e: Error) => e.message);
    await vi.advanceTimersByTimeAsync(drive.DRIVE_TIME_LIMIT_MS - 1);
    expect(seen?.aborted).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(seen?.aborted).toBe(true);
    expect(await outcome).toMatch(/^Sin conexión con Google Drive/);
  });

  it("leaves no timer behind when the operation ends", async () => {
    vi.useFakeTimers();
    const { drive } = await setup([]);
    expect(await drive.withDriveTimeLimit(async () => 7)).toBe(7);
    await expect(drive.withDriveTimeLimit(async () => Promise.reject(new Error("x")))).rejects.toThrow("x");
    expect(vi.getTimerCount()).toBe(0);
  });
});
