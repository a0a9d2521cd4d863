import { describe, expect, it } from "vitest";
import * as Constants from "./constants";
import { COLORS, DARKER, LIST_ICONS, REMIND, REPEAT, STATUS, SUGGESTED, TASKY, TYPES, colorVars, tint } from "./constants";

describe("constants", () => {
  it("exports exactly the vocabulary the stored format relies on", () => {
    expect(Object.keys(Constants).sort()).toEqual(
      ["COLORS", "DARKER", "ECON_CATS", "LIST_ICONS", "MEALS", "PROVIDERS", "REMIND", "REPEAT", "STATUS", "STATUS_TYPES", "SUGGESTED", "TASKY", "TYPES", "colorVars", "tint"].sort(),
    );
  });

  it("keeps the types, colours and icons in their offered order", () => {
    expect(Object.keys(TYPES)).toEqual(["tareas", "recordatorios", "reuniones", "rutinas", "alimentacion", "trabajos", "cobros", "economia", "personalizada"]);
    expect(SUGGESTED).toEqual(Object.keys(TYPES).filter((t) => t !== "personalizada"));
    expect(Object.keys(DARKER)).toEqual(Object.keys(COLORS));
    expect(LIST_ICONS).toHaveLength(32);
    expect(LIST_ICONS.slice(0, 9)).toEqual(Object.values(TYPES).map((t) => t.icon));
    for (const t of Object.values(TYPES)) expect(Object.keys(COLORS)).toContain(t.color);
    expect(STATUS.map(([k]) => k)).toEqual(["todo", "doing", "done"]);
  });

  it("sets of types exclude what they must", () => {
    expect(SUGGESTED).not.toContain("personalizada");
    for (const t of ["rutinas", "alimentacion", "reuniones"] as const) expect(TASKY).not.toContain(t);
    expect(REMIND[0]).toEqual(["none", "Sin aviso"]);
    expect(REPEAT[0]).toEqual(["", "No se repite"]);
  });

  it.each([
    ["#000000", 1, "rgba(0,0,0,1)"],
    ["#8B5CF6", 0.18, "rgba(139,92,246,0.18)"],
    ["#ffffff", 0.5, "rgba(255,255,255,0.5)"],
  ])("tint(%s, %s) = %s", (hex, alpha, want) => {
    expect(tint(hex, alpha)).toBe(want);
  });

  it.each([
    ["violeta", "#8B5CF6", "#6D28D9", "rgba(139,92,246,0.18)"],
    ["nope", "#94A3B8", "#475569", "rgba(148,163,184,0.18)"],
    ["", "#94A3B8", "#475569", "rgba(148,163,184,0.18)"],
    [undefined, "#94A3B8", "#475569", "rgba(148,163,184,0.18)"],
    [null, "#94A3B8", "#475569", "rgba(148,163,184,0.18)"],
    ["toString", "#94A3B8", "#475569", "rgba(148,163,184,0.18)"],
  ])("colorVars(%s)", (key, c, cdk, cbg) => {
    expect(colorVars(key)).toEqual({ "--c": c, "--cdk": cdk, "--cbg": cbg });
  });
});
