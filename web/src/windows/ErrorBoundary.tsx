// The root of every window catches a render error: it shows a short notice with a button that
// reloads the page, and tells the window's owners (the panel stops saving, so nothing from a
// broken render reaches the file).
import { Component } from "react";
import type { ErrorInfo, ReactNode } from "react";

type CrashListener = (error: unknown) => void;
const crashListeners = new Set<CrashListener>();

/** Runs `listener` if the window's render breaks; answers a function that removes it. */
export function onRenderCrash(listener: CrashListener): () => void {
  crashListeners.add(listener);
  return () => crashListeners.delete(listener);
}

export class ErrorBoundary extends Component<{ children: ReactNode }, { failed: boolean }> {
  state = { failed: false };

  static getDerivedStateFromError(): { failed: boolean } {
    return { failed: true };
  }

  componentDidCatch(error: unknown, info: ErrorInfo): void {
    for (const listener of [...crashListeners]) listener(error);
    console.error("[vindle] render error:", error, info.componentStack);
  }

  render(): ReactNode {
    if (!this.state.failed) return this.props.children;
    return (
      <div className="crash" role="alert">
        <b>Algo salió mal al mostrar Vindle.</b>
        <span>Tus datos guardados están a salvo. Volvé a cargar para seguir.</span>
        <button type="button" className="btn primary" onClick={() => window.location.reload()}>
          Volver a cargar
        </button>
      </div>
    );
  }
}
