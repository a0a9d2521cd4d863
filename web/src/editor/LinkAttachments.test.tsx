// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { openExternal } from "../bridge";
import type { Attachment } from "../data/records";
import { LinkAttachments } from "./LinkAttachments";

vi.mock("../bridge", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../bridge")>()),
  openExternal: vi.fn(() => Promise.resolve()),
}));

afterEach(() => {
  cleanup();
  vi.mocked(openExternal).mockClear();
});

function makeFile(over: Partial<Attachment> = {}): Attachment {
  return { provider: "gdrive", name: "Plan", kind: "file", url: "https://drive.google.com/file/d/1", ...over };
}

function mount(files: Attachment[] = []) {
  const onChange = vi.fn();
  const view = render(<LinkAttachments files={files} onChange={onChange} />);
  return { ...view, onChange, rerender: (next: Attachment[]) => view.rerender(<LinkAttachments files={next} onChange={onChange} />) };
}

const urlInput = () => screen.getByLabelText("Enlace del archivo") as HTMLInputElement;
const nameInput = () => screen.getByLabelText("Nombre del archivo") as HTMLInputElement;
const link = () => screen.getByRole("button", { name: "Vincular" }) as HTMLButtonElement;

describe("LinkAttachments", () => {
  it("shows each file with its source, opens it and removes it by position", () => {
    const files = [
      makeFile(),
      makeFile({ provider: "icloud", name: "Mapa", url: "https://ejemplo.org/mapa.png" }),
      makeFile(),
      makeFile({ name: "Vacío", url: "" }),
    ];
    const { container, onChange } = mount(files);
    const rows = [...container.querySelectorAll(".file")];
    expect(rows.map((r) => r.querySelector(".fn")!.textContent)).toEqual([
      "PlanGoogle Drive", "MapaEnlace", "PlanGoogle Drive", "VacíoGoogle Drive",
    ]);
    expect(rows[1].querySelector(".fn")!.getAttribute("title")).toBe("https://ejemplo.org/mapa.png");

    fireEvent.click(rows[1].querySelector(".fn")!);
    fireEvent.click(rows[3].querySelector(".fn")!);
    expect(vi.mocked(openExternal).mock.calls).toEqual([["https://ejemplo.org/mapa.png"]]);

    fireEvent.click(screen.getAllByRole("button", { name: "Quitar Plan" })[1]);
    expect(onChange.mock.calls).toEqual([[[files[0], files[1], files[3]]]]);
  });

  it("adds a link typed without scheme or name, then clears and closes the form", () => {
    const { onChange } = mount();
    fireEvent.click(screen.getByRole("button", { name: "Vincular archivo" }));
    expect(document.activeElement).toBe(urlInput());
    expect(urlInput().placeholder).toBe("Pegá el enlace del archivo (Drive, OneDrive, Dropbox, iCloud)");
    expect(nameInput().placeholder).toBe("Nombre (opcional)");
    expect(link().disabled).toBe(true);
    fireEvent.change(urlInput(), { target: { value: " www.dropbox.com/s/x/Acta%20final.pdf " } });
    expect(link().disabled).toBe(false);
    fireEvent.click(link());
    expect(onChange.mock.calls).toEqual([
      [[{ provider: "dropbox", name: "Acta final.pdf", kind: "file", url: "https://www.dropbox.com/s/x/Acta%20final.pdf" }]],
    ]);
    expect(screen.queryByLabelText("Enlace del archivo")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Vincular archivo" }));
    expect(urlInput().value).toBe("");
  });

  it("keeps both texts across Cancelar", () => {
    mount();
    fireEvent.click(screen.getByRole("button", { name: "Vincular archivo" }));
    fireEvent.change(urlInput(), { target: { value: "1drv.ms/x" } });
    fireEvent.change(nameInput(), { target: { value: "Informe" } });
    fireEvent.click(screen.getByRole("button", { name: "Cancelar" }));
    expect(screen.queryByLabelText("Enlace del archivo")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Vincular archivo" }));
    expect([urlInput().value, nameInput().value]).toEqual(["1drv.ms/x", "Informe"]);
  });

  it("a link whose name cannot be decoded is not added; the form stays open with its texts", () => {
    const { onChange } = mount();
    fireEvent.click(screen.getByRole("button", { name: "Vincular archivo" }));
    fireEvent.change(urlInput(), { target: { value: "ejemplo.org/100%.pdf" } });
    fireEvent.submit(urlInput().form!);
    expect(onChange).not.toHaveBeenCalled();
    expect(urlInput().value).toBe("ejemplo.org/100%.pdf");
    expect(screen.getByRole("alert").textContent).toContain("escribilo");
    expect(document.activeElement).toBe(nameInput());
    fireEvent.change(nameInput(), { target: { value: "Cien" } });
    expect(screen.queryByRole("alert")).toBeNull();
    fireEvent.click(link());
    expect(onChange.mock.calls[0][0][0]).toMatchObject({ name: "Cien", provider: "icloud", url: "https://ejemplo.org/100%.pdf" });
  });
});
