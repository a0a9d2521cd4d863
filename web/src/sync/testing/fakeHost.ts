// A host object for tests of the modules that reach the program through the bridge: commands
// answered by the test's functions (an answer that throws is a failing command), events the test
// dispatches, and the addresses handed to the opener. Host facts are fixed when the bridge is
// evaluated, so a test installs the host with `installHost` and then imports a fresh module graph.
import { vi } from "vitest";

export type Answer = (args: Record<string, unknown>) => unknown;

export interface FakeHostOptions {
  config?: Record<string, unknown>;
  answers?: Record<string, Answer>;
}

export const TEST_CLIENT = {
  googleClientId: "123456789012-abcdefghijklmnopqrstuvwxyz012345.apps.googleusercontent.com",
  googleClientSecret: "GOCSPX-abcdefghijklmnopqrstuvwxyz12",
};

export function makeFakeHost({ config = TEST_CLIENT, answers = {} }: FakeHostOptions = {}) {
  const calls: { cmd: string; args: Record<string, unknown> }[] = [];
  const emitted: { event: string; payload: unknown }[] = [];
  const emittedTo: { label: string; event: string; payload: unknown }[] = [];
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  const host = {
    label: "main",
    config,
    async invoke(cmd: string, args: Record<string, unknown> = {}) {
      calls.push({ cmd, args });
      const answer = answers[cmd];
      return answer ? answer(args) : null;
    },
    listen(event: string, cb: (payload: unknown) => void) {
      if (!listeners.has(event)) listeners.set(event, new Set());
      listeners.get(event)!.add(cb);
      return () => void listeners.get(event)!.delete(cb);
    },
    async emit(event: string, payload?: unknown) {
      emitted.push({ event, payload });
    },
    async emitTo(label: string, event: string, payload?: unknown) {
      emittedTo.push({ label, event, payload });
    },
    ready() {},
  };
  return {
    host,
    calls,
    /** Every call of one command, in order. */
    callsOf: (cmd: string) => calls.filter((c) => c.cmd === cmd),
    /** The payloads the page emitted for one event, in order. */
    emitsOf: (event: string) => emitted.filter((e) => e.event === event).map((e) => e.payload),
    /** The payloads the page sent one view for one event, in order. */
    emitsToOf: (label: string, event: string) => emittedTo.filter((e) => e.label === label && e.event === event).map((e) => e.payload),
    /** The addresses opened in the system browser, in order. */
    opened: () => calls.filter((c) => c.cmd === "opener.open_url").map((c) => String(c.args.url)),
    dispatch(event: string, payload: unknown) {
      for (const cb of [...(listeners.get(event) ?? [])]) cb(payload);
    },
    listenerCount: (event: string) => listeners.get(event)?.size ?? 0,
  };
}

/** Puts the host object on a fresh `window` (none for a plain browser) and forgets loaded modules. */
export function installHost(host?: object): void {
  vi.resetModules();
  vi.stubGlobal("window", host ? { __VINDLE_HOST__: host } : {});
}
