import { describe, expect, it } from "vitest";
import { attachmentFromForm, attachmentKind, attachmentSource, nameFromUrl, providerOf } from "./attachments";
import { isOpenableAddress, withWebScheme } from "./links";

describe("providerOf", () => {
  it.each([
    ["https://drive.google.com/file/d/abc/view", "gdrive"],
    ["https://docs.google.com/spreadsheets/d/abc", "gdrive"],
    ["https://onedrive.live.com/redir?resid=1", "onedrive"],
    ["https://1drv.ms/w/s!abc", "onedrive"],
    ["https://contoso.sharepoint.com/sites/x/doc.docx", "onedrive"],
    ["https://www.dropbox.com/s/abc/foto.png?dl=0", "dropbox"],
    ["https://www.icloud.com/iclouddrive/0abc", "icloud"],
    ["https://example.com/informe.pdf", "icloud"],
    // A plain suffix test: no check of label boundaries.
    ["https://notgoogle.com/x", "gdrive"],
    ["https://DRIVE.GOOGLE.COM/x", "gdrive"],
    ["no es una dirección", "icloud"],
    ["", "icloud"],
  ])("%s → %s", (url, provider) => {
    expect(providerOf(url)).toBe(provider);
  });
});

describe("attachmentKind", () => {
  it.each([
    ["foto https://x.com/a/foto.PNG", "image"],
    ["x https://x.com/a.jpeg", "image"],
    ["x https://x.com/a.heic", "image"],
    ["x https://x.com/a.svg", "image"],
    ["cuentas https://x.com/cuentas.xlsx", "sheet"],
    ["x https://x.com/a.CSV", "sheet"],
    ["x https://x.com/a.ods", "sheet"],
    ["Plan https://docs.google.com/spreadsheets/d/abc/edit", "sheet"],
    ["x https://x.com/a.docx", "fileText"],
    ["x https://x.com/a.md", "fileText"],
    ["x https://x.com/a.pptx", "fileText"],
    ["Acta https://docs.google.com/document/d/abc/edit", "fileText"],
    // Extensions are read at the end of the whole text, so a name's extension does not count.
    ["foto.png https://x.com/view", "file"],
    // The words are case-sensitive.
    ["x https://x.com/Spreadsheets/1", "file"],
    ["x https://x.com/informe.pdf", "file"],
    ["x https://x.com/a.png?raw=1", "file"],
  ])("%s → %s", (text, kind) => {
    expect(attachmentKind(text)).toBe(kind);
  });
});

describe("attachment name from a URL", () => {
  it.each([
    ["https://x.com/a/Informe%20final.pdf", "Informe final.pdf"],
    ["https://x.com/a/b/?x=1/y", "b"],
    ["https://x.com/a/b//", "b"],
    ["https://x.com/carpeta/ma%C3%B1ana.txt?dl=0", "mañana.txt"],
    ["https://x.com", "x.com"],
    ["https://x.com/100%.pdf", null],
    ["https://x.com/%E0%A4%A.pdf", null],
  ])("%s → %s", (url, name) => {
    expect(nameFromUrl(url)).toBe(name);
  });
});

describe("attachmentFromForm", () => {
  it("adds the scheme, takes the name from the URL and sets every field in order", () => {
    const draft = attachmentFromForm("  www.dropbox.com/s/abc/Plan%20de%20viaje.pdf?dl=0 ", "");
    expect(draft).toEqual({
      ok: true,
      file: {
        provider: "dropbox",
        name: "Plan de viaje.pdf",
        kind: "file",
        url: "https://www.dropbox.com/s/abc/Plan%20de%20viaje.pdf?dl=0",
      },
    });
    if (draft.ok) expect(Object.keys(draft.file)).toEqual(["provider", "name", "kind", "url"]);
  });

  it("keeps a typed name and an address that already has a web scheme", () => {
    expect(attachmentFromForm("http://ejemplo.org/x.png", "  Mapa ")).toEqual({
      ok: true,
      file: { provider: "icloud", name: "Mapa", kind: "image", url: "http://ejemplo.org/x.png" },
    });
  });

  it("prefixes an upper-case scheme, which is not recognised as one", () => {
    const draft = attachmentFromForm("HTTPS://x.com/a", "");
    expect(draft.ok && draft.file.url).toBe("https://HTTPS://x.com/a");
  });

  it.each([
    ["   ", "", "emptyUrl"],
    ["x.com/100%.pdf", "", "badName"],
    ["x.com/100%.pdf", "   ", "badName"],
  ] as const)("refuses %j with name %j (%s)", (url, name, reason) => {
    expect(attachmentFromForm(url, name)).toEqual({ ok: false, reason });
  });

  it("a badly encoded link is accepted once a name is typed", () => {
    const draft = attachmentFromForm("x.com/100%.pdf", "Cien");
    expect(draft.ok && draft.file.name).toBe("Cien");
  });
});

describe("attachmentSource", () => {
  it.each([
    ["gdrive", "https://drive.google.com/x", "Google Drive"],
    ["onedrive", "https://1drv.ms/x", "OneDrive"],
    ["dropbox", "https://dropbox.com/x", "Dropbox"],
    ["icloud", "https://www.icloud.com/iclouddrive/x", "iCloud Drive"],
    ["icloud", "https://ejemplo.org/x", "Enlace"],
  ] as const)("%s %s → %s", (provider, url, text) => {
    expect(attachmentSource({ provider, url })).toBe(text);
  });
});

describe("links", () => {
  it.each([
    ["ejemplo.org", "https://ejemplo.org"],
    ["http://ejemplo.org", "http://ejemplo.org"],
    ["https://ejemplo.org", "https://ejemplo.org"],
    ["javascript:alert(1)", "https://javascript:alert(1)"],
    ["mailto:a@b.c", "https://mailto:a@b.c"],
  ])("withWebScheme(%s) → %s", (text, url) => {
    expect(withWebScheme(text)).toBe(url);
  });

  it.each([
    ["https://ejemplo.org", true],
    ["http://ejemplo.org/a?b", true],
    ["mailto:ana@ejemplo.org", true],
    ["tel:+5491100000000", true],
    ["javascript:alert(1)", false],
    [" JavaScript:alert(1)", false],
    ["file:///etc/passwd", false],
    ["data:text/html,<b>x</b>", false],
    ["vindle://x", false],
    ["ejemplo.org", false],
    ["", false],
  ])("isOpenableAddress(%j) → %s", (url, ok) => {
    expect(isOpenableAddress(url)).toBe(ok);
  });
});
