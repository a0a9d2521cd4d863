// Draws one icon of the table at a square size, stroked in the current text colour. Each drawing
// is parsed once per page and copied into every icon that shows it: a panel shows hundreds of
// icons at once, and parsing the markup for each of them was a visible part of its first paint.
import { useLayoutEffect, useRef } from "react";
import { iconMarkup } from "./icons";

export interface IconProps {
  name: string;
  size?: number;
  className?: string;
}

const SVG_NS = "http://www.w3.org/2000/svg";
const parsed = new Map<string, DocumentFragment>();

// The drawing of `name` as nodes, parsed in an SVG element so its shapes are SVG elements.
function drawing(name: string): DocumentFragment {
  let f = parsed.get(name);
  if (f === undefined) {
    const holder = document.createElementNS(SVG_NS, "svg");
    holder.innerHTML = iconMarkup(name);
    f = document.createDocumentFragment();
    f.append(...holder.childNodes);
    parsed.set(name, f);
  }
  return f;
}

export function Icon({ name, size = 18, className }: IconProps) {
  const svg = useRef<SVGSVGElement>(null);
  // React renders no children here, so the copied shapes are the element's own to replace.
  useLayoutEffect(() => {
    svg.current?.replaceChildren(drawing(name).cloneNode(true));
  }, [name]);
  return (
    <svg
      ref={svg}
      className={className ? `ic ${className}` : "ic"}
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={1.8}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
    />
  );
}
