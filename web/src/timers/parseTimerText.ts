// Free-text timer entries: "Fideos 8 min", "Té 1,5 h", "45". The last number is the length and
// everything before it the name; a unit may follow the number and must end the text.

const ENTRY = /^(.*?)(\d+(?:[.,]\d+)?)\s*(h|hs|hora|horas|m|min|minuto|minutos)?\s*$/i;

const MAX_MINUTES = 24 * 60;

export interface TimerEntry {
  name: string;
  minutes: number;
}

/** The name (possibly empty) and minutes, or null for no trailing number, zero or over 24 hours. */
export function parseTimerText(text: string): TimerEntry | null {
  const m = ENTRY.exec(text.trim());
  if (!m) return null;
  let minutes = Number(m[2].replace(",", "."));
  // Rounded to a millionth, so "0,1 h" is 6 minutes rather than 6.000000000000001.
  if (m[3] && m[3][0].toLowerCase() === "h") minutes = Math.round(minutes * 60 * 1e6) / 1e6;
  if (minutes === 0 || minutes > MAX_MINUTES) return null;
  return { name: m[1].trim(), minutes };
}
