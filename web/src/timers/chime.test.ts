import { describe, expect, it } from "vitest";
import { createChime, type ChimeContext } from "./chime";

interface Tone {
  type?: string;
  freq?: number;
  start?: number;
  stop?: number;
  /** The gain node this oscillator feeds, by creation index. */
  gain?: number;
}

// A context that records what a chime schedules: oscillators, their gains' automation, and where
// each node is connected.
function recordingContext(state: AudioContextState = "running", resume: () => Promise<void> = async () => undefined) {
  const tones: Tone[] = [];
  const gains: { events: [string, number, number][]; toOutput: boolean }[] = [];
  const destination = { output: true };
  let resumes = 0;
  const ctx = {
    currentTime: 10,
    state,
    destination,
    resume: () => {
      resumes++;
      return resume();
    },
    createOscillator: () => {
      const tone: Tone = {};
      tones.push(tone);
      return {
        set type(t: string) {
          tone.type = t;
        },
        frequency: {
          set value(v: number) {
            tone.freq = v;
          },
        },
        connect: (node: { index: number }) => {
          tone.gain = node.index;
          return node;
        },
        start: (t: number) => void (tone.start = t),
        stop: (t: number) => void (tone.stop = t),
      };
    },
    createGain: () => {
      const g = { events: [] as [string, number, number][], toOutput: false };
      gains.push(g);
      const rec = (kind: string) => (v: number, t: number) => void g.events.push([kind, v, Math.round(t * 1e6) / 1e6]);
      return {
        index: gains.length - 1,
        gain: { setValueAtTime: rec("set"), linearRampToValueAtTime: rec("linear"), exponentialRampToValueAtTime: rec("exp") },
        connect: (node: unknown) => void (g.toOutput = node === destination),
      };
    },
  };
  return { ctx: ctx as unknown as ChimeContext, tones, gains, resumes: () => resumes };
}

const r6 = (t: number | undefined) => Math.round((t ?? NaN) * 1e6) / 1e6;

describe("playChime", () => {
  it.each([
    ["fin", [784, 988, 1319]],
    ["aviso", [880, 1175]],
    ["cualquiera", [880, 1175]],
    [undefined, [880, 1175]],
  ] as const)("kind %s plays %j, one sine tone every 0.16 s", (kind, freqs) => {
    const rec = recordingContext();
    createChime(() => rec.ctx)(kind);
    expect(rec.tones.map((t) => t.freq)).toEqual(freqs);
    rec.tones.forEach((tone, i) => {
      const start = r6(10.02 + 0.16 * i);
      expect({ type: tone.type, start: r6(tone.start), stop: r6(tone.stop) }).toEqual({ type: "sine", start, stop: r6(start + 0.55) });
      // Its own gain: 0 at the start, 0.18 after 20 ms, 0.001 at half a second, into the output.
      const gain = rec.gains[tone.gain ?? -1];
      expect(gain.events).toEqual([
        ["set", 0, start],
        ["linear", 0.18, r6(start + 0.02)],
        ["exp", 0.001, r6(start + 0.5)],
      ]);
      expect(gain.toOutput).toBe(true);
    });
  });

  it("uses one context for every chime and asks a suspended one to resume", async () => {
    const rec = recordingContext("suspended", () => Promise.reject(new Error("no gesture")));
    let made = 0;
    const chime = createChime(() => {
      made++;
      return rec.ctx;
    });
    chime("fin");
    chime();
    await Promise.resolve();
    expect(made).toBe(1);
    expect(rec.resumes()).toBe(2);
    expect(rec.tones).toHaveLength(5);
  });

  it("does not ask a running context to resume", () => {
    const rec = recordingContext("running");
    createChime(() => rec.ctx)();
    expect(rec.resumes()).toBe(0);
  });

  it("is silent, never throwing, without audio; a later chime tries again", () => {
    let attempts = 0;
    const chime = createChime(() => {
      attempts++;
      throw new Error("sin audio");
    });
    expect(() => chime("fin")).not.toThrow();
    expect(() => chime()).not.toThrow();
    expect(attempts).toBe(2);
    const closed = { ...recordingContext().ctx, createOscillator: () => { throw new Error("cerrado"); } } as unknown as ChimeContext;
    expect(() => createChime(() => closed)()).not.toThrow();
  });

  it("reports the state each chime's context settled in, and no audio at all", async () => {
    const seen: string[] = [];
    const report = (kind: string, state: string) => void seen.push(kind + " " + state);
    const refused = recordingContext("suspended", () => Promise.reject(new Error("no gesture")));
    createChime(() => refused.ctx, report)("fin");
    const started = recordingContext("suspended", async () => {
      (started.ctx as { state: string }).state = "running";
    });
    createChime(() => started.ctx, report)();
    createChime(() => {
      throw new Error("sin audio");
    }, report)();
    await new Promise((r) => setTimeout(r, 0));
    expect(seen.sort()).toEqual(["aviso running", "aviso unavailable", "fin suspended"]);
  });
});
