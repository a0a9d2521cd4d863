import { describe, expect, it } from "vitest";
import { rootFor } from "./rootFor";

describe("rootFor", () => {
  it("gives each floating window its own root and everything else the panel", () => {
    const panel = rootFor("");
    expect(rootFor("anything")).not.toBe(rootFor("quick"));
    expect(rootFor("quick")).toBe(rootFor("quick"));
    expect(typeof panel).toBe("function");
  });
});
