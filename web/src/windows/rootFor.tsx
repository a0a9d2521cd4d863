// Which root component a window renders, by the page's `w` parameter. The real roots replace
// these placeholders as they are built.
import type { ComponentType } from "react";

function Placeholder({ name }: { name: string }) {
  return <div data-root={name}>Vindle</div>;
}

const roots: Record<string, ComponentType> = {
  quick: () => <Placeholder name="quick" />,
  popup: () => <Placeholder name="popup" />,
  toasts: () => <Placeholder name="toasts" />,
  island: () => <Placeholder name="island" />,
};

export function rootFor(w: string): ComponentType {
  return roots[w] ?? (() => <Placeholder name="main" />);
}
