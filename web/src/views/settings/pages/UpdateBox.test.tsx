// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { UpdaterState } from "../../../store/updaterStore";

const flow = vi.hoisted(() => ({ checkForUpdate: vi.fn(async () => {}), offerUpdate: vi.fn() }));
vi.mock("../../../update/updater", () => flow);

const { useUpdater } = await import("../../../store/updaterStore");
const { UpdateBox } = await import("./UpdateBox");

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

type Row = [Partial<UpdaterState>, string, string | null, "check" | "offer" | null];

describe("UpdateBox", () => {
  it.each<Row>([
    [{ phase: "idle" }, "Cuando hay una versión nueva, Vindle te pregunta al abrirse si querés actualizar.", "Buscar actualizaciones", "check"],
    [{ phase: "checking" }, "Buscando actualizaciones…", null, null],
    [{ phase: "latest" }, "Tenés la última versión.", "Buscar actualizaciones", "check"],
    [{ phase: "available", next: "0.1.6", progress: 0 }, "Hay una versión nueva: 0.1.6.", "Actualizar ahora", "offer"],
    [{ phase: "downloading", next: "0.1.6", progress: 0.425 }, "Bajando la versión 0.1.6… 43 %", null, null],
    [{ phase: "installing", next: "0.1.6", progress: 1 }, "Instalando… Vindle se cierra un momento y vuelve a abrir.", null, null],
    [{ phase: "error", next: "0.1.6", error: "UPDATER_OFFLINE: x" }, "No se pudo actualizar. Revisá tu conexión y probá de nuevo.", "Reintentar", "offer"],
    [{ phase: "error", error: "UPDATER_OFFLINE: x" }, "No se pudo buscar actualizaciones. Revisá tu conexión.", "Buscar actualizaciones", "check"],
    [{ phase: "error", error: "x" }, "No se pudo buscar actualizaciones. Ocurrió un error inesperado.", "Buscar actualizaciones", "check"],
    [{ phase: "error", next: "0.1.6", error: "UPDATER_NOT_HTTPS: no se pudo descargar la actualización: solo se aceptan direcciones https" },
      "No se pudo actualizar. El servidor de actualizaciones pidió usar una dirección sin cifrar: no se descargó nada.", "Reintentar", "offer"],
    [{ phase: "error", next: "0.1.6", error: "UPDATER_BAD_SIGNATURE: la actualización no pasó la verificación: la firma no corresponde al paquete descargado" },
      "No se pudo actualizar. La actualización no pasó la verificación de su firma: no se instaló nada.", "Reintentar", "offer"],
    [{ phase: "error", error: "UPDATER_BAD_MANIFEST: el manifiesto de actualización no es válido: \"9\" no es una versión semántica" },
      "No se pudo buscar actualizaciones. La versión publicada no es válida.", "Buscar actualizaciones", "check"],
  ])("%j", (state, text, button, action) => {
    useUpdater.setState({ next: undefined, progress: undefined, error: undefined, ...state });
    const { container } = render(<UpdateBox />);
    expect(container.querySelector(".update-box p")?.textContent).toBe(text);
    const buttons = screen.queryAllByRole("button");
    expect(buttons.map((b) => b.textContent)).toEqual(button ? [button] : []);
    expect(container.querySelector(".update-bar span")?.getAttribute("style") ?? null).toBe(
      state.phase === "downloading" ? "width: 43%;" : null,
    );
    if (!button) return;
    expect(buttons[0].className).toBe(action === "offer" ? "btn sm primary" : "btn sm");
    fireEvent.click(buttons[0]);
    expect(flow.offerUpdate).toHaveBeenCalledTimes(action === "offer" ? 1 : 0);
    expect(flow.checkForUpdate.mock.calls).toEqual(action === "check" ? [[{ manual: true }]] : []);
  });
});
