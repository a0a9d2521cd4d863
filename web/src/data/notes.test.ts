import { describe, expect, it } from "vitest";
import { deviceLabel } from "./notes";

describe("the machine that last edited a note", () => {
  it.each([
    ["mac", "Mac"],
    ["win", "PC con Windows"],
    ["linux", "PC con Linux"],
    ["", "PC"],
    ["android", "PC"],
    ["constructor", "PC"],
    ["Mac", "PC"],
  ])("%j reads %j", (device, want) => {
    expect(deviceLabel(device)).toBe(want);
  });
});
