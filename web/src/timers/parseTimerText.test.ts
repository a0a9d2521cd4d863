import { describe, expect, it } from "vitest";
import { parseTimerText } from "./parseTimerText";

describe("parseTimerText", () => {
  it.each([
    ["Fideos 8 min", "Fideos", 8],
    ["Té 1,5 h", "Té", 90],
    ["Té 1.5 h", "Té", 90],
    ["45", "", 45],
    ["Horno 2 horas", "Horno", 120],
    ["10 MIN", "", 10],
    ["Pizza 12MINUTOS", "Pizza", 12],
    ["Siesta 1 hora", "Siesta", 60],
    ["Lavarropas 1 hs", "Lavarropas", 60],
    ["Huevo 7 m", "Huevo", 7],
    ["Pan 3 minuto", "Pan", 3],
    ["  Arroz   18   min  ", "Arroz", 18],
    ["Plan 2026 5 min", "Plan 2026", 5],
    ["Sala 3 reunión 20", "Sala 3 reunión", 20],
    ["24 h", "", 1440],
    ["1440", "", 1440],
    ["0,1 h", "", 6],
    ["2,5", "", 2.5],
    // A sign is not part of the number: it stays with the name.
    ["-5", "-", 5],
  ])("%j → %j, %d min", (text, name, minutes) => {
    expect(parseTimerText(text)).toEqual({ name, minutes });
  });

  it.each([
    [""],
    ["   "],
    ["Fideos"],
    ["8 mins"],
    ["Fideos 8 min ya"],
    ["0"],
    ["0 min"],
    ["0,0 h"],
    ["25 h"],
    ["1441"],
    ["24,01 h"],
    ["5 segundos"],
    ["1,"],
  ])("%j → null", (text) => {
    expect(parseTimerText(text)).toBeNull();
  });
});
