import { describe, expect, it } from "vitest";
import { rootFor } from "./rootFor";

describe("rootFor", () => {
  it("gives each floating window its own root and everything else the panel", () => {
    const panel = rootFor("");
    for (const w of ["quick", "popup", "toasts", "island"]) {
      expect(rootFor(w)).not.toBe(panel);
      expect(rootFor(w)).toBe(rootFor(w));
    }
    for (const w of ["anything", "main", "constructor", "__proto__", "toString"]) expect(rootFor(w)).toBe(panel);
  });
});
