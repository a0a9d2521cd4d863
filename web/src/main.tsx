// Page entry: every window loads this page and the query parameter `w` picks the root it renders.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { rootFor } from "./windows/rootFor";

const w = new URLSearchParams(window.location.search).get("w") ?? "";
const Root = rootFor(w);
createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <Root />
  </StrictMode>,
);
