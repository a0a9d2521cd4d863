// @vitest-environment jsdom
// A note's HTML as the editor reads and writes it: what it wrote it reads back unchanged, and
// whatever else arrives (a synced note is outside data) passes through the schema, which keeps no
// script, handler, frame, style or unsafe link.
import { Editor, type JSONContent } from "@tiptap/core";
import { afterEach, describe, expect, it } from "vitest";
import { NOTE_EXTENSIONS } from "./extensions";

const editors: Editor[] = [];
afterEach(() => {
  editors.splice(0).forEach((e) => e.destroy());
});

function load(html: string): Editor {
  const e = new Editor({ element: document.createElement("div"), extensions: NOTE_EXTENSIONS, content: html });
  editors.push(e);
  return e;
}

// Every node and mark the editor offers, as the editor itself writes them.
const EVERY_FORMAT =
  "<h2>Título <strong>fuerte</strong></h2><h3>Subtítulo</h3>" +
  '<p>Texto <em>cursiva</em> <u>subrayado</u> <s>tachado</s> <mark>resaltado</mark> <code>x = 1</code> ' +
  '<a target="_blank" rel="noopener noreferrer nofollow" href="https://ejemplo.org/a?b=1&amp;c=2">enlace</a>' +
  "<br>segunda línea</p>" +
  "<ul><li><p>uno</p><ul><li><p>anidado</p></li></ul></li></ul>" +
  '<ol start="3"><li><p>tres</p></li></ol>' +
  '<ul data-type="taskList"><li data-checked="true" data-type="taskItem"><label><input type="checkbox" checked="checked"><span></span></label>' +
  '<div><p>hecha</p><ul data-type="taskList"><li data-checked="false" data-type="taskItem"><label><input type="checkbox"><span></span></label>' +
  "<div><p>anidada</p></div></li></ul></div></li></ul>" +
  "<blockquote><p>cita</p></blockquote>" +
  '<pre><code class="language-js">const a = "&lt;b&gt;";\n</code></pre>' +
  "<hr><p>fin</p>";

function typesIn(node: JSONContent, out = new Set<string>()): Set<string> {
  if (node.type) out.add(node.type);
  node.marks?.forEach((m) => out.add(m.type));
  node.content?.forEach((c) => typesIn(c, out));
  return out;
}

describe("note HTML", () => {
  it("reads back exactly what it writes, for every node and mark", () => {
    const editor = load(EVERY_FORMAT);
    expect(editor.getHTML()).toBe(EVERY_FORMAT);
    const offered = [...Object.keys(editor.schema.nodes), ...Object.keys(editor.schema.marks)];
    expect([...typesIn(editor.getJSON())].sort()).toEqual(offered.sort());
  });

  it("reads an empty note as one empty paragraph", () => {
    expect(load("").getHTML()).toBe("<p></p>");
  });

  it("keeps only the two heading levels it offers", () => {
    expect(load("<h1>a</h1><h4>b</h4>").getHTML()).toBe("<p>a</p><p>b</p>");
  });
});

describe("hostile HTML", () => {
  it.each([
    ["script", "<p>a</p><script>window.__pwned = 1</script>", "<p>a</p>"],
    ["image with onerror", '<p>a<img src="x" onerror="window.__pwned = 1"></p>', "<p>a</p>"],
    ["handler attributes", '<p onclick="x()" onmouseover="x()">a</p>', "<p>a</p>"],
    ["style attribute and element", '<style>p{}</style><p style="background:url(https://x.test/t)">a</p>', "<p>a</p>"],
    ["frames and objects", '<iframe src="https://x.test"></iframe><object data="x"></object><embed src="x"><p>a</p>', "<p>a</p>"],
    ["svg with onload", '<p>a</p><svg onload="window.__pwned = 1"><circle r="1"/></svg>', "<p>a</p>"],
    ["form and meta refresh", '<meta http-equiv="refresh" content="0;url=https://x.test"><form action="https://x.test"><input name="q"></form><p>a</p>', "<p>a</p>"],
    ["javascript: link", '<p><a href="javascript:alert(1)">a</a></p>', "<p>a</p>"],
    ["javascript: link with case and blanks", '<p><a href=" JaVa&#x09;Script:alert(1)">a</a></p>', "<p>a</p>"],
    ["entity-encoded javascript: link", '<p><a href="&#106;avascript:alert(1)">a</a></p>', "<p>a</p>"],
    ["data: link", '<p><a href="data:text/html,&lt;script&gt;alert(1)&lt;/script&gt;">a</a></p>', "<p>a</p>"],
  ])("%s", (_, html, expected) => {
    const editor = load(html);
    expect(editor.getHTML()).toBe(expected);
    expect(editor.view.dom.innerHTML).not.toMatch(/<(script|img|iframe|object|embed|svg|style|form|meta)|\son\w+=|javascript:|style=/i);
  });

  it("keeps a safe link and drops its handler", () => {
    expect(load('<p><a href="https://ejemplo.org" onmouseover="x()">a</a></p>').getHTML()).toBe(
      '<p><a target="_blank" rel="noopener noreferrer nofollow" href="https://ejemplo.org">a</a></p>',
    );
  });

  it("a synced body set later goes through the same schema", () => {
    const editor = load("<p>a</p>");
    editor.commands.setContent('<p>b</p><script>window.__pwned = 1</script><p><a href="javascript:x()">c</a></p>', false);
    expect(editor.getHTML()).toBe("<p>b</p><p>c</p>");
  });
});
