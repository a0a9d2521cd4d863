// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DateField } from "./DateField";
import { TimeField } from "./TimeField";

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2026, 11, 13, 10, 0));
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function Dated({ initial, seen }: { initial: string | null; seen: (v: string | null) => void }) {
  const [v, setV] = useState(initial);
  return <DateField label="Fecha" value={v} onChange={(x) => { seen(x); setV(x); }} />;
}

function Timed({ initial, seen }: { initial: string; seen: (v: string) => void }) {
  const [v, setV] = useState(initial);
  return <TimeField label="Hora" value={v} onChange={(x) => { seen(x); setV(x); }} />;
}

const field = (name: string) => screen.getByLabelText(name) as HTMLInputElement;

describe("the date field", () => {
  it("reads day/month/year, and an empty one shows only its placeholder", () => {
    render(<><Dated initial="2026-12-13" seen={() => {}} /><DateField label="Otra" value={null} onChange={() => {}} /></>);
    expect(field("Fecha").value).toBe("13/12/2026");
    expect([field("Otra").value, field("Otra").placeholder]).toEqual(["", "dd/mm/aaaa"]);
  });

  it("writes a day with its full year as it is typed; shorter forms and an emptied field when it is left", () => {
    const seen = vi.fn();
    render(<Dated initial="2026-12-13" seen={seen} />);
    fireEvent.change(field("Fecha"), { target: { value: "1/3/202" } });
    expect(seen).not.toHaveBeenCalled();
    fireEvent.change(field("Fecha"), { target: { value: "1/3/2027" } });
    expect(seen).toHaveBeenLastCalledWith("2027-03-01");
    fireEvent.blur(field("Fecha"));
    expect(field("Fecha").value).toBe("01/03/2027");
    // Typed over: emptied on the way to the new day, which then comes in a short form.
    for (const step of ["", "2", "20/1", "20/12"]) fireEvent.change(field("Fecha"), { target: { value: step } });
    expect(seen).toHaveBeenCalledTimes(1);
    fireEvent.keyDown(field("Fecha"), { key: "Enter" });
    expect(seen).toHaveBeenLastCalledWith("2026-12-20");
    expect(field("Fecha").value).toBe("20/12/2026");
    fireEvent.change(field("Fecha"), { target: { value: "050127" } });
    fireEvent.blur(field("Fecha"));
    expect(seen).toHaveBeenLastCalledWith("2027-01-05");
    fireEvent.change(field("Fecha"), { target: { value: "" } });
    expect(seen).toHaveBeenCalledTimes(3);
    fireEvent.blur(field("Fecha"));
    expect(seen).toHaveBeenLastCalledWith(null);
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("keeps the stored day for what it cannot read, shows it again and says why until the next typing", () => {
    const seen = vi.fn();
    render(<Dated initial="2026-12-13" seen={seen} />);
    for (const text of ["31/02/2027", "mañana", "13/12/202"]) {
      fireEvent.change(field("Fecha"), { target: { value: text } });
      fireEvent.blur(field("Fecha"));
      expect(field("Fecha").value).toBe("13/12/2026");
      expect(field("Fecha").getAttribute("aria-invalid")).toBe("true");
      expect(screen.getByRole("alert").textContent).toBe("No entendimos la fecha: escribila como 20/12/2026");
    }
    // Leaving again without typing does not take the reason away; typing does.
    fireEvent.blur(field("Fecha"));
    expect(screen.getByRole("alert")).toBeTruthy();
    fireEvent.change(field("Fecha"), { target: { value: "1" } });
    expect(screen.queryByRole("alert")).toBeNull();
    expect(seen).not.toHaveBeenCalled();
  });

  it("opens a Spanish calendar on the chosen day, moves with the keys and chooses with Enter", () => {
    const seen = vi.fn();
    render(<Dated initial="2026-12-13" seen={seen} />);
    fireEvent.click(screen.getByRole("button", { name: "Abrir calendario" }));
    const grid = screen.getByRole("grid");
    expect(grid.getAttribute("aria-label")).toBe("diciembre de 2026");
    expect([...grid.querySelectorAll("th")].map((th) => th.textContent)).toEqual(["lu", "ma", "mi", "ju", "vi", "sá", "do"]);
    expect(document.activeElement?.getAttribute("aria-label")).toBe("domingo 13 de diciembre de 2026");
    for (const key of ["ArrowRight", "ArrowDown", "PageDown"]) fireEvent.keyDown(document.activeElement!, { key });
    expect(document.activeElement?.getAttribute("aria-label")).toBe("jueves 21 de enero de 2027");
    expect(screen.getByRole("grid").getAttribute("aria-label")).toBe("enero de 2027");
    fireEvent.click(document.activeElement!);
    expect(seen).toHaveBeenLastCalledWith("2027-01-21");
    expect(screen.queryByRole("grid")).toBeNull();
    expect(field("Fecha").value).toBe("21/01/2027");
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Abrir calendario" }));
  });

  it("Escape closes the calendar without choosing; Borrar empties the day", () => {
    const seen = vi.fn();
    render(<Dated initial="2026-12-13" seen={seen} />);
    const open = screen.getByRole("button", { name: "Abrir calendario" });
    fireEvent.click(open);
    fireEvent.keyDown(document.activeElement!, { key: "Escape" });
    expect(screen.queryByRole("grid")).toBeNull();
    expect(seen).not.toHaveBeenCalled();
    fireEvent.click(open);
    fireEvent.click(screen.getByRole("button", { name: "Borrar" }));
    expect(seen).toHaveBeenLastCalledWith(null);
    expect(field("Fecha").value).toBe("");
  });
});

describe("the time field", () => {
  it("an empty time shows only its placeholder; a typed one is written when whole", () => {
    const seen = vi.fn();
    render(<Timed initial="" seen={seen} />);
    expect([field("Hora").value, field("Hora").placeholder]).toEqual(["", "hh:mm"]);
    fireEvent.change(field("Hora"), { target: { value: "9:3" } });
    expect(seen).not.toHaveBeenCalled();
    fireEvent.change(field("Hora"), { target: { value: "9:30" } });
    expect(seen).toHaveBeenLastCalledWith("09:30");
    fireEvent.change(field("Hora"), { target: { value: "1645" } });
    expect(seen).toHaveBeenCalledTimes(1);
    fireEvent.blur(field("Hora"));
    expect(seen).toHaveBeenLastCalledWith("16:45");
    expect(field("Hora").value).toBe("16:45");
    fireEvent.change(field("Hora"), { target: { value: "25:00" } });
    fireEvent.blur(field("Hora"));
    expect(field("Hora").value).toBe("16:45");
    fireEvent.change(field("Hora"), { target: { value: "" } });
    expect(seen).toHaveBeenLastCalledWith("");
  });
});
