// Every way through the sign-in and the onboarding that ends in the panel, against the fake Google
// server: the page's own store, sign-in flow and sync runner, with the program faked only where
// the native tier stands (the loopback listener, the code exchange, the store files). After each
// path the user edits twice, and each edit must reach Drive: the server's request log holds an
// upload after the edit, and Drive's document holds the edit.
import { afterEach, describe, expect, it, vi } from "vitest";
import type { AppData } from "../data/records";
import { byId, makeItem, makeList, makeNote } from "../views/testing/fixtures";
import { useFakeGoogle } from "./testing/fakeGoogleSuite";

const google = useFakeGoogle();
const server = () => google.server();
const NOW = Date.now();
const EMAIL = "maria.nunez@example.com";

type Raw = Record<string, unknown>;

const envelope = (data: unknown) => JSON.stringify({ app: "vindle", schema: 1, data });
const note = (id: string) => makeNote({ id, title: `Nota ${id}`, updatedAt: NOW });

interface Path {
  name: string;
  /** The data document Drive holds before the sign-in, or null for none. */
  drive: unknown;
  /** What the local state holds at the welcome, with its members this version does not know. */
  local?: { data: Partial<AppData>; unknown?: Raw; dataOwner?: string };
  /** Members of the data document that Drive must never hold. */
  neverInDrive?: string[];
  /** What the user does once signed in, until the panel opens. */
  finish(s: Store): void;
}

type Store = Awaited<ReturnType<typeof loadPage>>["store"];

const throughSetup = (s: Store) => {
  s.getState().continueToSetup();
  s.getState().finishSetup();
};

const PATHS: Path[] = [
  { name: "nothing in Drive, through the setup", drive: null, local: { data: { notes: byId(note("n1")) } }, finish: throughSetup },
  {
    name: "data found and opened",
    drive: { lists: byId(makeList({ id: "l1", updatedAt: NOW })) },
    finish: (s) => s.getState().acceptFoundData(false),
  },
  {
    name: "data found, then the setup to adjust the panel",
    drive: { lists: byId(makeList({ id: "l1", updatedAt: NOW })) },
    finish: (s) => {
      s.getState().acceptFoundData(true);
      s.getState().finishSetup();
    },
  },
  {
    name: "Drive holds one item and no list or note",
    drive: { folders: {}, lists: {}, notes: {}, items: byId(makeItem({ id: "r1", listId: "l0", updatedAt: NOW })) },
    local: { data: { notes: byId(note("n1")) } },
    finish: throughSetup,
  },
  {
    name: "Drive holds lists the page cannot use",
    drive: { lists: "no es una colección", items: byId(makeItem({ id: "r1", listId: "l0", updatedAt: NOW })) },
    finish: throughSetup,
  },
  {
    name: "data this account left here, merged",
    drive: { notes: byId(note("n2")) },
    local: { data: { notes: byId(note("n1")) }, dataOwner: EMAIL },
    finish: (s) => s.getState().acceptFoundData(false),
  },
  {
    name: "data another account left here, kept apart",
    drive: null,
    local: { data: { notes: byId(note("n1")) }, dataOwner: "beto@example.com" },
    finish: throughSetup,
  },
  {
    name: "only collections this version does not know, another account's, kept apart",
    drive: null,
    local: { data: {}, unknown: { habits: byId({ id: "h1", updatedAt: NOW }), ["__proto__"]: byId({ id: "p1", updatedAt: NOW }) }, dataOwner: "beto@example.com" },
    neverInDrive: ["habits", "__proto__"],
    finish: throughSetup,
  },
];

async function loadPage() {
  const fake = google.installProgramHost();
  const invoke = fake.host.invoke.bind(fake.host);
  fake.host.invoke = async (cmd: string, args: Record<string, unknown> = {}) => {
    if (cmd === "oauth_listen") return 4321;
    if (cmd === "oauth_exchange") return server().refresh();
    if (cmd === "store.load") return { file: `/datos/${String(args.name)}` };
    // A Drive document the page could not take as it stood is kept beside the store first.
    if (cmd === "store.keep_file") return `/datos/${String(args.name)}`;
    return invoke(cmd, args);
  };
  // The sync loop listens for the network coming back.
  Object.assign(window, { addEventListener: () => {}, removeEventListener: () => {} });
  const { useStore } = await import("../store");
  const flow = await import("../views/onboarding/signInFlow");
  const panel = await import("./../views/panel/sync");
  return { fake, store: useStore, flow, panel };
}

async function driveDocument(): Promise<Raw> {
  const files = (await server().driveFiles()).filter((f) => f.name === "vindle-data.json");
  expect(files).toHaveLength(1);
  return (JSON.parse(files[0].content) as { data: Raw }).data;
}

const uploads = async () => (await server().requests()).filter((r) => r.path.startsWith("/upload/")).length;

afterEach(() => {
  vi.useRealTimers();
});

describe("uploads after every sign-in path", () => {
  it.each(PATHS)("$name: each later edit reaches Drive", async (path) => {
    await server().control({ profile: { name: "María José Núñez", email: EMAIL, picture: null } });
    if (path.drive !== null) await server().control({ drive_files: [{ name: "vindle-data.json", content: envelope(path.drive) }] });
    const { fake, store, flow, panel } = await loadPage();
    store.getState().finishLoad(null);
    if (path.local) {
      store.getState().adoptData({ folders: {}, lists: {}, items: {}, notes: {}, ...path.local.data });
      if (path.local.unknown) store.getState().adoptUnknownData(path.local.unknown);
      if (path.local.dataOwner) store.getState().resetToWelcome(path.local.dataOwner);
    }

    const signedIn = flow.startSignIn();
    await vi.waitFor(() => expect(fake.opened()).toHaveLength(1));
    const state = new URL(fake.opened()[0]).searchParams.get("state");
    fake.dispatch("oauth-callback", { code: "4/fake-code", state, error: null });
    await signedIn;
    expect(store.getState().authPhase).toBe("done");
    path.finish(store);
    expect(store.getState().stage).toBe("app");

    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval"] });
    const stop = panel.startSyncLoop();
    try {
      await vi.waitFor(async () => expect(store.getState().syncAt).toBeGreaterThan(0), { timeout: 20_000, interval: 50 });
      for (const name of ["Primera", "Segunda"]) {
        const before = await uploads();
        const id = store.getState().addFolder(name);
        // The debounce and the upload, within the time the loop takes to poll once.
        await vi.waitFor(
          async () => {
            expect(await uploads()).toBeGreaterThan(before);
            expect((await driveDocument()).folders).toHaveProperty(id);
          },
          { timeout: 20_000, interval: 500 },
        );
      }
      const members = Object.keys(await driveDocument());
      expect(members.filter((k) => path.neverInDrive?.includes(k))).toEqual([]);
    } finally {
      stop();
    }
  }, 60_000);
});
