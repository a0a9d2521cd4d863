// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ErrorBoundary, onRenderCrash } from "./ErrorBoundary";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function Broken(): never {
  throw new Error("roto");
}

describe("the root error boundary", () => {
  it("shows a notice with a reload button and tells the window's owners", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    // React rethrows the render error to the window; the test expects it.
    const quiet = (e: ErrorEvent) => e.preventDefault();
    window.addEventListener("error", quiet);
    const crashed = vi.fn();
    const off = onRenderCrash(crashed);
    const reload = vi.fn();
    vi.stubGlobal("location", { ...window.location, reload });
    render(
      <ErrorBoundary>
        <Broken />
      </ErrorBoundary>,
    );
    expect(screen.getByRole("alert").textContent).toContain("Algo salió mal al mostrar Vindle.");
    expect(crashed).toHaveBeenCalledWith(expect.objectContaining({ message: "roto" }));
    fireEvent.click(screen.getByRole("button", { name: "Volver a cargar" }));
    expect(reload).toHaveBeenCalledTimes(1);
    off();
    window.removeEventListener("error", quiet);
    vi.unstubAllGlobals();
  });

  it("renders its children when nothing breaks", () => {
    render(
      <ErrorBoundary>
        <span>bien</span>
      </ErrorBoundary>,
    );
    expect(screen.getByText("bien")).toBeTruthy();
  });
});
