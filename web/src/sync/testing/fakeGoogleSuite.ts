// For test files that talk to the fake Google server over HTTP: one server for the file, every
// answer and file forgotten before each test, and a host object for the modules under test whose
// configuration points at the server and whose token refresh asks it for a fresh token.
import { afterAll, afterEach, beforeAll, beforeEach, vi } from "vitest";
import { startFakeGoogle, type FakeGoogle } from "./fakeGoogleServer.mjs";
import { installHost, makeFakeHost, TEST_CLIENT } from "./fakeHost";

export interface FakeGoogleSuite {
  server(): FakeGoogle;
  /** Installs a program host pointed at the server; import the modules under test afterwards. */
  installProgramHost(): ReturnType<typeof makeFakeHost>;
}

export function useFakeGoogle(): FakeGoogleSuite {
  let server: FakeGoogle;
  beforeAll(async () => {
    server = await startFakeGoogle();
  });
  afterAll(async () => {
    await server.stop();
  });
  beforeEach(async () => {
    await server.control({ reset: true });
  });
  afterEach(() => {
    vi.unstubAllGlobals();
  });
  return {
    server: () => server,
    installProgramHost() {
      const fake = makeFakeHost({ config: { ...TEST_CLIENT, ...server.config }, answers: { oauth_refresh: () => server.refresh() } });
      installHost(fake.host);
      return fake;
    },
  };
}
