// @vitest-environment jsdom
// Onboarding: the welcome in and out of the program, a sign-in from the button to what was found
// in Drive, cancelling and failing, and the setup wizard's steps and last button.
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { emptyData } from "../../data/dataHelpers";
import type { AppData } from "../../data/records";
import { useStore } from "../../store";
import { resetPageStore, seedPageStore } from "../../store/testing";
import { byId, makeFolder, makeItem, makeList, makeNote } from "../testing/fixtures";
import { Onboarding } from "./Onboarding";
import { mainButtonLabel } from "./setupSteps";
import { holdsData } from "./signInFlow";

const host = vi.hoisted(() => ({ shell: true, clientId: true, written: [] as { name: string; key: string; text: string }[], writeFails: null as string | null, writeGate: null as Promise<void> | null }));
const google = vi.hoisted(() => ({
  signIn: null as null | { resolve(a: unknown): void; reject(e: unknown): void },
  remote: null as null | { resolve(d: unknown): void; reject(e: unknown): void },
}));

vi.mock("../../bridge", async (original) => ({
  ...(await original<typeof import("../../bridge")>()),
  get isNativeShell() {
    return host.shell;
  },
  listMonitors: async () => [{ index: 0, name: "Pantalla", width: 1920, height: 1080, primary: true }],
  storeWriteFile: async (name: string, key: string, text: string) => {
    if (host.writeFails) throw new Error(host.writeFails);
    if (host.writeGate) await host.writeGate;
    host.written.push({ name, key, text });
    return `/home/ana/.local/share/app.vindle.desktop/${name}`;
  },
}));

vi.mock("../../sync/googleSession", () => ({
  get signInConfigured() {
    return host.shell && host.clientId;
  },
  get googleClientConfigured() {
    return host.clientId;
  },
  signOut: vi.fn(async () => {}),
}));

vi.mock("../../sync/signIn", () => ({
  signIn: vi.fn(() => new Promise((resolve, reject) => (google.signIn = { resolve, reject }))),
  cancelSignIn: vi.fn(() => google.signIn?.reject(new Error("Inicio de sesión cancelado."))),
}));

vi.mock("../../sync/driveSync", () => ({
  forgetDriveFile: vi.fn(),
  readRemoteData: vi.fn(() => new Promise((resolve, reject) => (google.remote = { resolve, reject }))),
}));

const ANA = { name: "Ana María López", email: "ana@example.com" };
const state = () => useStore.getState();
const click = (name: string) => fireEvent.click(screen.getByRole("button", { name }));
const localOnlyButton = () => screen.queryByRole("button", { name: "Usar sin cuenta (solo este equipo)" });

async function settle() {
  await act(async () => {});
}

async function signInAs(account = ANA) {
  click("Continuar con Google");
  await settle();
  await act(async () => google.signIn!.resolve(account));
}

beforeEach(() => {
  host.shell = true;
  host.clientId = true;
  host.written = [];
  host.writeFails = null;
  host.writeGate = null;
  google.signIn = null;
  google.remote = null;
});

afterEach(() => {
  cleanup();
  resetPageStore();
});

describe("welcome", () => {
  it("shows its texts; in the configured program the local-only choice waits for a failure", () => {
    render(<Onboarding />);
    expect(screen.getByRole("dialog", { name: "Bienvenida a Vindle" })).toBeTruthy();
    expect(screen.getByRole("heading").textContent).toBe("Hola, soy Vindle");
    expect(screen.getByText("Notas, tareas y listas en un panel al costado de tu pantalla. Lo mismo en tu PC y en tu Mac.")).toBeTruthy();
    expect(screen.getByText("Vindle guarda y sincroniza todo con tu cuenta de Google. No hay usuarios ni contraseñas propias.")).toBeTruthy();
    expect(screen.getByText("¿Qué guarda Vindle en mi cuenta?")).toBeTruthy();
    expect([...document.querySelectorAll(".what li")].map((li) => li.textContent)).toEqual([
      "Tu nombre, correo y foto, para mostrarlos en la app.",
      "Tus notas, tareas y listas, en una carpeta privada de Vindle dentro de tu Google Drive.",
      "Vindle no puede ver ni tocar tus otros archivos de Drive.",
    ]);
    expect(localOnlyButton()).toBeNull();
  });

  it.each([
    ["in a plain browser", false, true, "El inicio de sesión con Google funciona en la app instalada. En el navegador podés probar Vindle sin cuenta."],
    ["in the program without a client", true, false, "Falta configurar el cliente de Google de Vindle (ver docs/google-cloud.md). Mientras tanto podés usarlo sin cuenta."],
  ])("%s offers local use at once and explains why sign-in cannot run", (_, shell, clientId, text) => {
    host.shell = shell;
    host.clientId = clientId;
    render(<Onboarding />);
    expect(localOnlyButton()).toBeTruthy();
    click("Continuar con Google");
    expect(screen.getByRole("alert").textContent).toBe(text);
    expect(state().stage).toBe("welcome");
  });

  it.each([
    ["where sign-in can run, on the sign-in button", true, true, "Continuar con Google"],
    ["in a plain browser, on the local use", false, true, "Usar sin cuenta (solo este equipo)"],
    ["in the program without a client, on the local use", true, false, "Usar sin cuenta (solo este equipo)"],
  ])("opens with the keyboard %s", (_, shell, clientId, name) => {
    host.shell = shell;
    host.clientId = clientId;
    render(<Onboarding />);
    expect(document.activeElement).toBe(screen.getByRole("button", { name }));
  });

  it("local use goes to the setup with the empty account and no sync", () => {
    host.shell = false;
    seedPageStore({ data: { ...emptyData(), lists: byId(makeList({ id: "l1" })) } });
    render(<Onboarding />);
    fireEvent.click(localOnlyButton()!);
    expect([state().stage, state().localOnly, state().account, state().sync, state().setupStep, state().returning]).toEqual([
      "setup",
      true,
      { name: "", email: "" },
      "local",
      0,
      true,
    ]);
    expect(screen.getByText("Paso 1 de 3")).toBeTruthy();
  });
});

describe("signing in", () => {
  it("waits for the browser, looks in Drive and greets a new user by first name", async () => {
    render(<Onboarding />);
    click("Continuar con Google");
    await settle();
    expect(screen.getByRole("dialog", { name: "Iniciar sesión" })).toBeTruthy();
    expect(screen.getByText("Terminá de iniciar sesión en tu navegador")).toBeTruthy();
    expect(
      screen.getByText("Abrimos tu navegador para que elijas tu cuenta de Google y aceptes los permisos. Cuando termines, volvé a esta ventana."),
    ).toBeTruthy();

    await act(async () => google.signIn!.resolve(ANA));
    expect(screen.getByText("Buscando tus datos…")).toBeTruthy();
    expect(screen.getByText("Estamos revisando si ya usaste Vindle en otro equipo.")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Cancelar" })).toBeNull();
    expect([state().account, state().localOnly]).toEqual([ANA, false]);

    await act(async () => google.remote!.resolve(null));
    expect(screen.getByRole("dialog", { name: "Sesión iniciada" })).toBeTruthy();
    expect(screen.getByRole("heading").textContent).toBe("¡Listo, Ana!");
    expect(screen.getByText("ana@example.com")).toBeTruthy();
    expect([...document.querySelectorAll(".perm > div")].map((r) => r.textContent)).toEqual([
      "Ver tu nombre, correo y foto para mostrarlos en la app.",
      "Guardar los datos de Vindle en una carpeta privada de tu Google Drive. No ve tus otros archivos.",
    ]);
    click("Continuar");
    expect([state().stage, state().setupStep, state().returning]).toEqual(["setup", 0, false]);
    expect(screen.getByText("Paso 1 de 4")).toBeTruthy();
  });

  const found: AppData = {
    folders: byId(makeFolder({ id: "f1" })),
    lists: byId(makeList({ id: "r1", name: "Del otro equipo" }), makeList({ id: "r2", deleted: true })),
    items: byId(makeItem({ id: "i1", listId: "r1" }), makeItem({ id: "i2", listId: "r1" }), makeItem({ id: "i3", listId: "r1", deleted: true })),
    notes: byId(makeNote({ id: "n1" })),
  };

  it("reports what it found and opens the panel with it merged", async () => {
    seedPageStore({ data: { ...emptyData(), lists: byId(makeList({ id: "l1", name: "Local" })) } });
    render(<Onboarding />);
    await signInAs();
    await act(async () => google.remote!.resolve(found));
    expect(screen.getByRole("heading").textContent).toBe("¡Hola de nuevo, Ana!");
    expect(document.querySelector(".perm")!.textContent).toBe("Encontramos tus datos: 1 listas, 1 notas y 2 elementos. Ya están en este equipo.");
    expect(document.querySelector(".perm b")!.textContent).toBe("1 listas, 1 notas y 2 elementos");
    click("Abrir Vindle");
    expect([state().stage, state().view, state().remoteFound, state().dirtyAt]).toEqual(["app", "today", null, 0]);
    expect(Object.values(state().data.lists).map((l) => l.name)).toEqual(["Local", "Del otro equipo", "Lista"]);
  });

  it("can adjust the panel first, as a returning user", async () => {
    render(<Onboarding />);
    await signInAs();
    await act(async () => google.remote!.resolve(found));
    click("Ajustar el panel en este equipo");
    expect([state().stage, state().setupStep, state().returning]).toEqual(["setup", 0, true]);
    expect(screen.getByText("Paso 1 de 3")).toBeTruthy();
    expect(Object.keys(state().data.notes)).toEqual(["n1"]);
  });

  describe("data another account left on this machine", () => {
    const left = { ...emptyData(), notes: byId(makeNote({ id: "n9", title: "De Beto" })) };

    const habits = { h1: { id: "h1", name: "Correr", updatedAt: 1 } };
    it.each([
      ["records this version knows", left, {}],
      ["only a collection this version does not know", emptyData(), { habits }],
      ["only a collection named __proto__", emptyData(), JSON.parse(`{"__proto__":${JSON.stringify(habits)}}`) as Record<string, unknown>],
      ["both", left, { habits }],
    ])("holding %s, is saved apart, not merged, when another account signs in, and the panel says where, once", async (_, data, unknown) => {
      seedPageStore({ data, unknown: { state: {}, data: unknown }, dataOwner: "beto@example.com" });
      render(<Onboarding />);
      await signInAs();
      expect(host.written).toHaveLength(1);
      expect(host.written[0].name).toMatch(/^vindle-datos-beto@example\.com-\d{8}T\d{6}Z\.json$/);
      expect([host.written[0].key, JSON.parse(host.written[0].text)]).toEqual(["data", JSON.parse(JSON.stringify({ ...data, ...unknown }))]);
      expect([state().data, state().unknown.data, state().dataOwner, state().account]).toEqual([emptyData(), {}, null, ANA]);
      expect(state().toasts.map((t) => t.title)).toEqual([
        `Guardamos los datos de beto@example.com en /home/ana/.local/share/app.vindle.desktop/${host.written[0].name}`,
      ]);
      await act(async () => google.remote!.resolve(found));
      click("Abrir Vindle");
      expect(Object.keys(state().data.notes)).toEqual(["n1"]);
    });

    it("is merged as before when the same account signs in again", async () => {
      seedPageStore({ data: left, dataOwner: ANA.email });
      render(<Onboarding />);
      await signInAs();
      await act(async () => google.remote!.resolve(found));
      click("Abrir Vindle");
      expect(host.written).toEqual([]);
      expect(Object.keys(state().data.notes)).toEqual(["n9", "n1"]);
      expect([state().dataOwner, state().toasts]).toEqual([null, []]);
    });

    it("is left as it was, and the session signed out, when the sign-in is cancelled while it is saved apart", async () => {
      const { signOut } = await import("../../sync/googleSession");
      let open = () => {};
      host.writeGate = new Promise((resolve) => (open = resolve));
      seedPageStore({ data: left, dataOwner: "beto@example.com" });
      render(<Onboarding />);
      await signInAs();
      click("Cancelar");
      await act(async () => open());
      await settle();
      expect([state().stage, state().account, state().data, state().dataOwner]).toEqual(["welcome", null, left, "beto@example.com"]);
      expect(signOut).toHaveBeenCalled();
      expect(google.remote).toBeNull();
    });

    it("ends the sign-in with the reason and keeps the data when it cannot be saved apart", async () => {
      host.writeFails = "No queda espacio en el disco";
      seedPageStore({ data: left, dataOwner: "beto@example.com" });
      render(<Onboarding />);
      await signInAs();
      await settle();
      expect([state().stage, state().authError, state().data, state().dataOwner]).toEqual(["welcome", "No queda espacio en el disco", left, "beto@example.com"]);
    });
  });

  it("treats a Drive copy it cannot read as nothing found", async () => {
    render(<Onboarding />);
    await signInAs();
    await act(async () => google.remote!.reject(new Error("Google Drive respondió 500")));
    expect(screen.getByRole("heading").textContent).toBe("¡Listo, Ana!");
  });

  it("cancelling returns to the welcome with the reason and the local-only choice", async () => {
    render(<Onboarding />);
    click("Continuar con Google");
    await settle();
    click("Cancelar");
    await settle();
    expect([state().stage, state().authPhase]).toEqual(["welcome", "idle"]);
    expect(screen.getByRole("alert").textContent).toBe("Inicio de sesión cancelado.");
    expect(localOnlyButton()).toBeTruthy();
  });

  it("a failure's text stays until the button is pressed again", async () => {
    render(<Onboarding />);
    click("Continuar con Google");
    await settle();
    await act(async () => google.signIn!.reject(new Error("Cancelaste el inicio de sesión en Google.")));
    expect(screen.getByRole("alert").textContent).toBe("Cancelaste el inicio de sesión en Google.");
    click("Continuar con Google");
    await settle();
    expect(state().authError).toBeNull();
    expect(screen.getByText("Terminá de iniciar sesión en tu navegador")).toBeTruthy();
  });

  it("a cancel after Google answered leaves no session behind", async () => {
    const { signOut } = await import("../../sync/googleSession");
    render(<Onboarding />);
    click("Continuar con Google");
    await settle();
    const pending = google.signIn!;
    google.signIn = null;
    click("Cancelar");
    await act(async () => pending.resolve(ANA));
    expect([state().stage, state().account]).toEqual(["welcome", null]);
    expect(signOut).toHaveBeenCalled();
  });

  it.each<[string, AppData | null, boolean]>([
    ["nothing", null, false],
    ["an empty document", emptyData(), false],
    ["only deleted lists and notes", { ...emptyData(), lists: byId(makeList({ id: "l", deleted: true })), notes: byId(makeNote({ id: "n", deleted: true })) }, false],
    ["only items and folders", { ...emptyData(), folders: byId(makeFolder({ id: "f" })), items: byId(makeItem({ id: "i", listId: "x" })) }, false],
    ["one note", { ...emptyData(), notes: byId(makeNote({ id: "n" })) }, true],
  ])("a Drive copy with %s counts as found: %s", (_, remote, expected) => {
    expect(holdsData(remote)).toBe(expected);
  });
});

describe("setup wizard", () => {
  const open = (seed: Parameters<typeof seedPageStore>[0] = {}) => {
    seedPageStore({ stage: "setup", setupStep: 0, ...seed });
    return render(<Onboarding />);
  };

  it("walks a new user through four steps and creates the chosen lists", async () => {
    open();
    await settle();
    const titles: string[] = [];
    for (let i = 0; i < 4; i++) {
      titles.push(`${screen.getByText(/^Paso /).textContent} · ${screen.getByRole("heading").textContent}`);
      if (i < 3) click("Siguiente");
    }
    expect(titles).toEqual([
      "Paso 1 de 4 · ¿Dónde querés a Vindle?",
      "Paso 2 de 4 · Elegí cómo se ve",
      "Paso 3 de 4 · Inicio y atajos",
      "Paso 4 de 4 · Creá tus primeras listas",
    ]);
    expect(screen.getByText("Son sugerencias: marcá las que quieras crear. Después podés agregar, cambiar o borrar listas cuando quieras.")).toBeTruthy();
    expect([...document.querySelectorAll(".steps > i")].map((i) => i.className)).toEqual(["done", "done", "done", "on"]);
    click("Crear 6 listas y empezar");
    expect([state().stage, state().view, state().collapsed, state().hidden]).toEqual(["app", "today", false, false]);
    expect(Object.values(state().data.lists).map((l) => l.name)).toEqual(["Tareas", "Recordatorios", "Reuniones", "Rutinas", "Cobros", "Economía"]);
    expect(state().toasts.map((t) => [t.title, t.body])).toEqual([
      ["¡Listo! Vindle ya está en tu pantalla", "Usá el atajo de teclado para mostrarlo u ocultarlo cuando quieras."],
    ]);
  });

  it("puts the keyboard on each step's first control, and Enter there walks the wizard through", async () => {
    open();
    await settle();
    const focused: string[] = [];
    for (let i = 0; i < 4; i++) {
      const at = document.activeElement as HTMLElement;
      focused.push(`${screen.getByText(/^Paso /).textContent}: ${at.getAttribute("aria-label") ?? at.textContent}`);
      // The keypress a real Enter would bring is what the browser turns into a click.
      if (fireEvent.keyDown(at, { key: "Enter" })) fireEvent.click(at);
      await settle();
    }
    expect(focused).toEqual([
      "Paso 1 de 4: Derecha",
      "Paso 2 de 4: SistemaSigue a Linux",
      "Paso 3 de 4: Abrir Vindle al iniciar Linux",
      "Paso 4 de 4: TareasEstado, prioridad y fecha",
    ]);
    expect(state().stage).toBe("app");
    expect(Object.values(state().data.lists)).toHaveLength(6);
  });

  it("Enter on a command (a shortcut to change) is the command's own, not the wizard's", () => {
    open({ setupStep: 2 });
    const change = screen.getByLabelText("Cambiar atajo: Mostrar u ocultar Vindle");
    change.focus();
    expect(fireEvent.keyDown(change, { key: "Enter" })).toBe(true);
    expect(state().setupStep).toBe(2);
  });

  it("goes back one step; there is no going back from the first", async () => {
    open({ setupStep: 1 });
    await settle();
    click("Atrás");
    expect(state().setupStep).toBe(0);
    const back = screen.getByText("Atrás").closest("button")!;
    expect([back.disabled, back.style.visibility]).toEqual([true, "hidden"]);
  });

  it("a returning user gets three steps and creates no lists", () => {
    open({ returning: true, setupStep: 2 });
    expect(screen.getByText("Paso 3 de 3")).toBeTruthy();
    click("Empezar a usar Vindle");
    expect(state().stage).toBe("app");
    expect(state().data.lists).toEqual({});
  });

  it("the start-up step writes both switches; starting collapsed needs start at login", () => {
    open({ setupStep: 2 });
    const autostart = screen.getByRole("switch", { name: "Abrir Vindle al iniciar Linux" });
    const collapsed = screen.getByRole("switch", { name: "Empezar comprimido" });
    expect((collapsed as HTMLButtonElement).disabled).toBe(false);
    fireEvent.click(collapsed);
    expect(state().settings.startCollapsed).toBe(true);
    fireEvent.click(autostart);
    expect(state().settings.autostart).toBe(false);
    expect((collapsed as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByText("Lo podés cambiar después en Ajustes.")).toBeTruthy();
    expect(screen.getByText("Al abrirse, muestra solo la barra de íconos.")).toBeTruthy();
    expect(screen.getByLabelText("Cambiar atajo: Mostrar u ocultar Vindle")).toBeTruthy();
  });

  it("the suggestions follow the choices in the last button", () => {
    open({ setupStep: 3 });
    const pressed = () => [...document.querySelectorAll(".sug")].filter((b) => b.getAttribute("aria-pressed") === "true").length;
    expect(pressed()).toBe(6);
    for (const name of ["Recordatorios", "Reuniones", "Rutinas", "Cobros", "Economía"]) fireEvent.click(screen.getByText(name));
    expect(screen.getByRole("button", { name: "Crear 1 lista y empezar" })).toBeTruthy();
    fireEvent.click(screen.getByText("Tareas"));
    click("Empezar sin listas");
    expect(state().data.lists).toEqual({});
    expect(state().stage).toBe("app");
  });

  it.each<[number, boolean, Record<string, boolean>, string]>([
    [0, false, {}, "Siguiente"],
    [2, true, {}, "Empezar a usar Vindle"],
    [3, false, { trabajos: true }, "Crear 7 listas y empezar"],
  ])("on step %i (returning %s) the main button reads as expected", (step, returning, extra, label) => {
    expect(mainButtonLabel(step, returning, { ...state().suggest, ...extra })).toBe(label);
  });
});
