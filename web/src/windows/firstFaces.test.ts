// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { FIRST_FACES, preloadFirstFaces } from "./firstFaces";

function fakeFonts(fail = false) {
  const load = vi.fn(async (face: string) => {
    if (fail) throw new Error(`no ${face}`);
    return [];
  });
  Object.defineProperty(document, "fonts", { value: { load }, configurable: true });
  return load;
}

function stylesheet(loaded: boolean): HTMLLinkElement {
  const link = document.createElement("link");
  link.rel = "stylesheet";
  Object.defineProperty(link, "sheet", { value: loaded ? {} : null });
  document.head.append(link);
  return link;
}

afterEach(() => {
  document.head.replaceChildren();
  Reflect.deleteProperty(document, "fonts");
});

describe("preloadFirstFaces", () => {
  it("loads every first face at once when the stylesheets are in", () => {
    const load = fakeFonts();
    stylesheet(true);
    preloadFirstFaces(document);
    expect(load.mock.calls.map(([face]) => face)).toEqual([...FIRST_FACES]);
  });

  it("waits until every pending stylesheet has loaded or failed, and loads once", () => {
    const load = fakeFonts();
    const a = stylesheet(false);
    const b = stylesheet(false);
    preloadFirstFaces(document);
    a.dispatchEvent(new Event("load"));
    expect(load).not.toHaveBeenCalled();
    b.dispatchEvent(new Event("error"));
    a.dispatchEvent(new Event("load"));
    expect(load).toHaveBeenCalledTimes(FIRST_FACES.length);
  });

  it("does nothing without a font set; a face that fails is left to the fallback font", async () => {
    expect(() => preloadFirstFaces(document)).not.toThrow();
    const load = fakeFonts(true);
    preloadFirstFaces(document);
    // A rejection nobody handled would fail this test.
    await new Promise((ok) => setTimeout(ok, 0));
    expect(load).toHaveBeenCalledTimes(FIRST_FACES.length);
  });
});
