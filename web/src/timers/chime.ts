// The chime: a few short sine tones through the page's one audio context, made at the first chime
// and resumed whenever it is found suspended. Any failure (no audio, a context that refuses to
// start) only means the chime is not heard; nothing here throws. Since a chime that is not heard
// leaves no other trace, each one reports the state its context settled in (the page's player
// writes it to the developer console).

/** "fin" ends a focus block; every other kind is the plain notice chime. */
export type ChimeKind = "fin" | "aviso" | (string & {});

const TONES_FIN = [784, 988, 1319];
const TONES_AVISO = [880, 1175];
const LEAD_IN_S = 0.02;
const STEP_S = 0.16;
const PEAK_GAIN = 0.18;
const RISE_S = 0.02;
const FLOOR_GAIN = 0.001;
const FADE_S = 0.5;
const STOP_S = 0.55;

export function chimeTones(kind: ChimeKind): readonly number[] {
  return kind === "fin" ? TONES_FIN : TONES_AVISO;
}

/** The part of the Web Audio API a chime uses. */
export type ChimeContext = Pick<BaseAudioContext, "currentTime" | "state" | "destination" | "createOscillator" | "createGain"> & {
  resume(): Promise<void>;
};

/** The context's state once a chime's resume settled, or "unavailable" when there is no audio. */
export type ChimeReport = (kind: ChimeKind, state: AudioContextState | "unavailable") => void;

/**
 * A chime player over the context `make` gives on first use; one context for the player's life.
 * `report` hears how each chime went.
 */
export function createChime(make: () => ChimeContext, report: ChimeReport = () => undefined): (kind?: ChimeKind) => void {
  let ctx: ChimeContext | null = null;
  const tell: ChimeReport = (kind, state) => {
    try {
      report(kind, state);
    } catch {
      // A report that fails changes nothing about the chime.
    }
  };
  return (kind = "aviso") => {
    try {
      const c = (ctx ??= make());
      // A resume that fails leaves the context suspended, and `tell` reports that state.
      const settled = c.state === "suspended" ? c.resume().catch(() => undefined) : Promise.resolve();
      void settled.then(() => tell(kind, c.state));
      const t0 = c.currentTime + LEAD_IN_S;
      chimeTones(kind).forEach((freq, i) => {
        const start = t0 + STEP_S * i;
        const osc = c.createOscillator();
        const gain = c.createGain();
        osc.type = "sine";
        osc.frequency.value = freq;
        gain.gain.setValueAtTime(0, start);
        gain.gain.linearRampToValueAtTime(PEAK_GAIN, start + RISE_S);
        gain.gain.exponentialRampToValueAtTime(FLOOR_GAIN, start + FADE_S);
        osc.connect(gain).connect(c.destination);
        osc.start(start);
        osc.stop(start + STOP_S);
      });
    } catch {
      // No audio on this machine: the notice still shows, silently.
      tell(kind, "unavailable");
    }
  };
}

function pageContext(): ChimeContext {
  const Ctor = window.AudioContext ?? (window as unknown as { webkitAudioContext?: typeof AudioContext }).webkitAudioContext;
  if (!Ctor) throw new Error("sin audio");
  return new Ctor();
}

/** Plays a chime on the page's audio context. Callers check `settings.notif.sound` first. */
export const playChime: (kind?: ChimeKind) => void = createChime(pageContext, (kind, state) =>
  console.info(`[vindle] chime ${kind}: audio ${state}`),
);
