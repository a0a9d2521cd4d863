// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { DetailHeader } from "./DetailHeader";
import { EmptyState } from "./EmptyState";
import { Keycaps } from "./Keycaps";
import { ListChip } from "./ListChip";
import { Segmented } from "./Segmented";
import { SettingRow } from "./SettingRow";
import { Switch } from "./Switch";

afterEach(cleanup);

describe("display components", () => {
  it("Switch reports the negation of its value", () => {
    const onChange = vi.fn();
    render(<Switch on={true} onChange={onChange} label="Sonido" />);
    const sw = screen.getByRole("switch", { name: "Sonido" });
    expect(sw.getAttribute("aria-checked")).toBe("true");
    fireEvent.click(sw);
    expect(onChange).toHaveBeenCalledWith(false);
  });

  it("Segmented checks the option strictly equal to its value, or none", () => {
    const onChange = vi.fn();
    const options = [
      { v: 1, l: "Uno" },
      { v: 2, l: "Dos", i: "sun", label: "La segunda" },
    ];
    const { rerender, container } = render(<Segmented options={options} value={2} onChange={onChange} label="Cuántos" full />);
    expect(container.firstElementChild!.className).toBe("seg full");
    expect(screen.getByRole("radio", { name: "La segunda" }).getAttribute("aria-checked")).toBe("true");
    fireEvent.click(screen.getByText("Uno"));
    expect(onChange).toHaveBeenCalledWith(1);
    rerender(<Segmented options={options} value={"2" as unknown as number} onChange={onChange} />);
    expect(screen.getAllByRole("radio").map((b) => b.getAttribute("aria-checked"))).toEqual(["false", "false"]);
  });

  it("DetailHeader has a back button only when asked, and always a close button", () => {
    const { container, rerender } = render(<DetailHeader title="Notas" />);
    expect(container.querySelector("header")!.className).toBe("d-head");
    expect(screen.queryByLabelText("Volver")).toBeNull();
    fireEvent.click(screen.getByLabelText("Cerrar"));
    const back = vi.fn();
    rerender(<DetailHeader title="Notas" eyebrow="Espacio" back={back} lead={<i>L</i>} actions={<button type="button">A</button>} />);
    expect(container.querySelector("header")!.className).toBe("d-head has-back");
    fireEvent.click(screen.getByLabelText("Volver"));
    expect(back).toHaveBeenCalled();
    expect([...container.querySelector("header")!.children].map((c) => c.className)).toEqual(["icon-btn", "d-lead", "d-ttl", "d-actions"]);
  });

  it.each([
    [false, ["Ctrl", "K"]],
    [true, ["⌘", "K"]],
  ])("Keycaps on a Mac %s shows %j", (mac, keys) => {
    const { container } = render(<Keycaps combo="Ctrl+K" mac={mac} />);
    expect([...container.children].map((k) => [k.tagName, k.textContent])).toEqual(keys.map((k) => ["KBD", k]));
  });

  it("ListChip carries its colour's properties; EmptyState and SettingRow lay out their parts", () => {
    const { container } = render(
      <>
        <ListChip color="violeta" icon="home" className="big" />
        <EmptyState title="Vacío" text="Nada por acá" />
        <SettingRow title="Tema" desc="Claro u oscuro">
          <button type="button">x</button>
        </SettingRow>
      </>,
    );
    const chip = container.querySelector(".lchip.big") as HTMLElement;
    expect(chip.style.getPropertyValue("--c")).toBe("#8B5CF6");
    expect(chip.querySelector("svg")!.getAttribute("width")).toBe("14");
    const empty = container.querySelector(".empty")!;
    expect(empty.querySelector("img")!.getAttribute("src")).toBe("/vindle-icon.png");
    expect(empty.querySelector("img")!.getAttribute("alt")).toBe("");
    expect(container.querySelector(".set-row .txt b")!.textContent).toBe("Tema");
    expect(container.querySelector(".set-row .txt small")!.textContent).toBe("Claro u oscuro");
  });
});
