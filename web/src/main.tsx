// Page entry: every window loads this page and the query parameter `w` picks the root it renders.
// Before rendering it marks the document for the host, gives a secondary window the system's
// colour scheme until the panel's first payload brings the panel's own, and starts fetching the
// fonts of the first screen.
import { StrictMode, Suspense } from "react";
import { createRoot } from "react-dom/client";
import { isNativeShell, osKind } from "./bridge";
import "./styles/index.css";
import { ErrorBoundary } from "./windows/ErrorBoundary";
import { preloadFirstFaces } from "./windows/firstFaces";
import { rootFor } from "./windows/rootFor";

const w = new URLSearchParams(window.location.search).get("w") ?? "";
const root = document.documentElement;

if (!isNativeShell) document.body.classList.add("web");
root.setAttribute("data-platform", isNativeShell ? osKind : "web");
if (w !== "") {
  const dark = typeof window.matchMedia === "function" && window.matchMedia("(prefers-color-scheme: dark)").matches;
  root.setAttribute("data-mode", dark ? "dark" : "light");
}

preloadFirstFaces(document);
const Root = rootFor(w);
createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <ErrorBoundary>
      <Suspense fallback={null}>
        <Root />
      </Suspense>
    </ErrorBoundary>
  </StrictMode>,
);
