// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { foldText, formatCombo, htmlToReadingText, htmlToText } from "./text";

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

// Each kind of node the note editor writes, as it writes it (editor/noteHtml.test.ts holds them all).
describe("htmlToReadingText", () => {
  it.each([
    ["paragraphs", "<p>sábado.</p><p>Comprar pochoclos</p>", "sábado. Comprar pochoclos"],
    ["headings", "<h2>Titulo grande</h2><h3>Sub</h3><p>texto</p>", "Titulo grande Sub texto"],
    ["a line break", "<p>primera<br>segunda</p>", "primera segunda"],
    ["bullet list items", "<ul><li><p>uno</p><ul><li><p>anidado</p></li></ul></li><li><p>dos</p></li></ul>", "uno anidado dos"],
    ["ordered list items", '<p>antes</p><ol start="3"><li><p>tres</p></li><li><p>cuatro</p></li></ol><p>después</p>', "antes tres cuatro después"],
    ["task items",
      '<ul data-type="taskList"><li data-checked="true" data-type="taskItem"><label><input type="checkbox" checked="checked"><span></span></label>' +
      '<div><p>hecha</p><ul data-type="taskList"><li data-checked="false" data-type="taskItem"><label><input type="checkbox"><span></span></label>' +
      "<div><p>anidada</p></div></li></ul></div></li></ul><p>fin</p>", "hecha anidada fin"],
    ["a quote", "<p>dijo</p><blockquote><p>cita</p></blockquote>", "dijo cita"],
    ["a code block", '<p>código</p><pre><code class="language-js">const a = 1;\nconst b = 2;\n</code></pre>', "código const a = 1; const b = 2;"],
    ["a rule", "<p>arriba</p><hr><p>abajo</p>", "arriba abajo"],
    ["marks inside a word add nothing",
      '<p>ca<strong>mi</strong><em>ón</em> <u>sub</u><s>ta</s><mark>re</mark><code>x</code><a href="https://ejemplo.org">en</a>lace</p>', "camión subtarexenlace"],
    ["entities", "<p>texto &amp; más</p>", "texto & más"],
    ["nothing", "", ""],
    ["empty blocks", "<p></p><p></p>", ""],
  ])("%s", (_kind, html, want) => expect(htmlToReadingText(html)).toBe(want));
});
