// The mascot's twelve faces as parameters of one drawing (eyes, pupils' resting look, mouth, an
// extra drawn in the margin, cheeks). Coordinates are in the body's 512 × 512 drawing space.

export type MouthName =
  | "smile" | "grin" | "osmall" | "o" | "side" | "talk" | "flatsmall" | "flat" | "sleep" | "wavy" | "sad";
export type ExtraName = "waves" | "dots" | "bang" | "zzz" | "stars" | "sweat";

export interface MoodFace {
  sx: number;
  sy: number;
  dy: number;
  look: [number, number];
  closed: boolean;
  mouth: MouthName;
  extra: ExtraName | null;
  blush: boolean;
}

export type MoodName =
  | "contento" | "feliz" | "escucha" | "piensa" | "habla" | "sorpresa" | "aviso" | "concentrado"
  | "duerme" | "festeja" | "cansado" | "triste";

function face(f: Partial<MoodFace> & Pick<MoodFace, "mouth">): MoodFace {
  return { sx: 1, sy: 1, dy: 0, look: [0, 0], closed: false, extra: null, blush: false, ...f };
}

export const MOODS: Readonly<Record<MoodName, MoodFace>> = {
  contento: face({ mouth: "smile" }),
  feliz: face({ sy: 0.8, dy: 8, mouth: "grin", blush: true }),
  escucha: face({ sy: 1.06, mouth: "osmall", extra: "waves" }),
  piensa: face({ sy: 0.92, look: [12, -16], mouth: "side", extra: "dots" }),
  habla: face({ mouth: "talk" }),
  sorpresa: face({ sx: 1.06, sy: 1.1, mouth: "o" }),
  aviso: face({ sy: 1.06, mouth: "flatsmall", extra: "bang" }),
  concentrado: face({ sy: 0.6, dy: 12, look: [0, 8], mouth: "flat" }),
  duerme: face({ closed: true, mouth: "sleep", extra: "zzz" }),
  festeja: face({ sy: 0.82, dy: 4, mouth: "grin", extra: "stars", blush: true }),
  cansado: face({ sy: 0.6, dy: 22, look: [0, 12], mouth: "wavy", extra: "sweat" }),
  triste: face({ sy: 0.86, dy: 10, look: [0, 10], mouth: "sad" }),
};

export const MOOD_NAMES = Object.keys(MOODS) as MoodName[];

/** The mood to draw for a name; anything unknown is drawn as "contento". */
export function moodFor(name: string): { name: MoodName; face: MoodFace } {
  if (Object.prototype.hasOwnProperty.call(MOODS, name)) {
    return { name: name as MoodName, face: MOODS[name as MoodName] };
  }
  return { name: "contento", face: MOODS.contento };
}

/** Extras are drawn only when the mascot is at least this many pixels square. */
export const EXTRA_MIN_SIZE = 44;
