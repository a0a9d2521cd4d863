// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { foldText, formatCombo, htmlToText } from "./text";

describe("formatCombo", () => {
  it.each([
    ["Ctrl+K", "Ctrl + K", "⌘K"],
    ["Ctrl+Alt+N", "Ctrl + Alt + N", "⌘⌥N"],
    ["Ctrl+Shift+K", "Ctrl + Shift + K", "⌘⇧K"],
    ["Ctrl+\\", "Ctrl + \\", "⌘\\"],
    ["Alt+F4", "Alt + F4", "⌥F4"],
  ])("%s → %s on Windows and %s on a Mac", (combo, win, mac) => {
    expect(formatCombo(combo, false)).toBe(win);
    expect(formatCombo(combo, true)).toBe(mac);
  });
});

describe("foldText", () => {
  it.each([
    ["Canción", "cancion"],
    ["CANCIÓN", "cancion"],
    ["Año próximo", "ano proximo"],
    ["über ÇA", "uber ca"],
    ["", ""],
  ])("%s → %s", (text, want) => expect(foldText(text)).toBe(want));
});

describe("htmlToText", () => {
  it.each([
    ["<p>a</p><p>b</p>", "ab"],
    ["<h2>Plan</h2><ul><li>uno</li><li>dos</li></ul>", "Planunodos"],
    ["texto &amp; más", "texto & más"],
    ["", ""],
    ["<p></p>", ""],
  ])("%s → %s", (html, want) => expect(htmlToText(html)).toBe(want));
});
