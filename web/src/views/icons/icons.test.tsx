// @vitest-environment jsdom
import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { Icon } from "./Icon";
import { ICONS, ICON_NAMES, iconMarkup } from "./icons";
import { GoogleLogo, ProviderLogo } from "./Logos";

afterEach(cleanup);

describe("the icon table", () => {
  it("has the 100 names in order, each with a drawing", () => {
    expect(ICON_NAMES).toHaveLength(100);
    expect(new Set(ICON_NAMES).size).toBe(100);
    expect(Object.keys(ICONS)).toEqual([...ICON_NAMES]);
    for (const n of ICON_NAMES) expect(ICONS[n], n).toMatch(/^<(path|circle|rect|polygon|line|polyline|ellipse)\b/);
  });

  it.each([
    ["plus", '<path d="M5 12h14"/><path d="M12 5v14"/>'],
    ["x", '<path d="M18 6 6 18"/><path d="m6 6 12 12"/>'],
    ["check", '<path d="M20 6 9 17l-5-5"/>'],
    ["clock", '<circle cx="12" cy="12" r="10"/><path d="M12 6v6l4 2"/>'],
    ["more", '<circle cx="12" cy="12" r="1"/><circle cx="19" cy="12" r="1"/><circle cx="5" cy="12" r="1"/>'],
  ] as const)("keeps the fixed row %s verbatim", (name, markup) => {
    expect(ICONS[name]).toBe(markup);
  });

  it("draws grip as six dots and fills the dots of tag and palette", () => {
    expect(ICONS.grip.match(/<circle [^>]*r="1"\/>/g)).toHaveLength(6);
    expect(ICONS.tag).toContain('fill="currentColor"');
    expect(ICONS.palette).toContain('fill="currentColor"');
  });

  it("gives nothing for unknown and inherited names", () => {
    expect(iconMarkup("nope")).toBe("");
    expect(iconMarkup("constructor")).toBe("");
    expect(iconMarkup("__proto__")).toBe("");
  });
});

describe("Icon and logos", () => {
  it("draws a stroked 24-unit icon hidden from assistive technology", () => {
    const { container } = render(<Icon name="check" size={20} className="big" />);
    const svg = container.querySelector("svg")!;
    expect(svg.getAttribute("class")).toBe("ic big");
    expect(svg.getAttribute("width")).toBe("20");
    expect(svg.getAttribute("viewBox")).toBe("0 0 24 24");
    expect(svg.getAttribute("stroke-width")).toBe("1.8");
    expect(svg.getAttribute("aria-hidden")).toBe("true");
    expect(svg.innerHTML).toBe('<path d="M20 6 9 17l-5-5"></path>');
  });

  it("gives every icon its own shapes and redraws it when its name changes", () => {
    const { container, rerender } = render(
      <>
        <Icon name="clock" />
        <Icon name="clock" />
      </>,
    );
    const [a, b] = container.querySelectorAll("svg");
    expect(a.innerHTML).toBe('<circle cx="12" cy="12" r="10"></circle><path d="M12 6v6l4 2"></path>');
    expect(b.innerHTML).toBe(a.innerHTML);
    expect(a.firstChild).not.toBe(b.firstChild);
    expect((a.firstChild as Element).namespaceURI).toBe("http://www.w3.org/2000/svg");
    rerender(
      <>
        <Icon name="check" />
        <Icon name="unicorn" />
      </>,
    );
    expect(a.innerHTML).toBe('<path d="M20 6 9 17l-5-5"></path>');
    expect(b.childNodes).toHaveLength(0);
  });

  it("draws an unknown icon empty at the requested size", () => {
    const { container } = render(<Icon name="unicorn" size={30} />);
    const svg = container.querySelector("svg")!;
    expect(svg.getAttribute("width")).toBe("30");
    expect(svg.childNodes).toHaveLength(0);
  });

  it.each([
    ["gdrive", ["#0F9D58", "#FFC107", "#4285F4"]],
    ["dropbox", ["#0061FF"]],
    ["onedrive", ["#0A64D8"]],
    ["icloud", ["#8E8E93"]],
    ["whatever", ["#8E8E93"]],
  ])("provider %s is drawn in %j", (provider, fills) => {
    const { container } = render(<ProviderLogo provider={provider} size={26} />);
    expect([...container.querySelectorAll("path")].map((p) => p.getAttribute("fill"))).toEqual(fills);
    expect(container.querySelector("svg")!.getAttribute("width")).toBe("26");
  });

  it("draws Google's mark in four colours", () => {
    const { container } = render(<GoogleLogo />);
    expect([...container.querySelectorAll("path")].map((p) => p.getAttribute("fill"))).toEqual(["#FFC107", "#FF3D00", "#4CAF50", "#1976D2"]);
  });
});
