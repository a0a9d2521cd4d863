// @vitest-environment jsdom
import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { makeFakeHost } from "../../sync/testing/fakeHost";
import { globalShortcutMap, shortcutFailureToast } from "./globalShortcuts";

const toggle = () => {};
const quick = () => {};

describe("the two global shortcuts", () => {
  it("map one function per text; a text used twice opens quick capture", () => {
    expect(globalShortcutMap("Ctrl+Alt+T", "Ctrl+Alt+N", { toggle, quick })).toEqual({ "Ctrl+Alt+T": toggle, "Ctrl+Alt+N": quick });
    expect(globalShortcutMap("Ctrl+Alt+T", "Ctrl+Alt+T", { toggle, quick })).toEqual({ "Ctrl+Alt+T": quick });
    expect(globalShortcutMap("", "Ctrl+Alt+N", { toggle, quick })).toEqual({ "Ctrl+Alt+N": quick });
  });

  it.each([
    [[], null],
    [["Ctrl+Alt+T"], "Ctrl + Alt + T ya lo usa otra app. Cambialo en Ajustes › Inicio y atajos."],
    [["Ctrl+Alt+T", "Ctrl+\\"], "Ctrl + Alt + T, Ctrl + \\ ya lo usa otra app. Cambialo en Ajustes › Inicio y atajos."],
  ])("failures %j", (failed, body) => {
    const t = shortcutFailureToast(failed);
    expect(t).toEqual(body === null ? null : { title: "No se pudo usar un atajo", body });
  });
});

describe("registering them from the panel", () => {
  // The first import compiles the panel's module graph; it is paid here, outside the test's time limit.
  beforeAll(() => import("./usePanelInput"), 60_000);

  afterEach(() => {
    cleanup();
    delete (window as { __VINDLE_HOST__?: unknown }).__VINDLE_HOST__;
  });

  it("registers once the panel is past onboarding, replaces them on every change, tells what another app holds", async () => {
    const fake = makeFakeHost({
      answers: {
        "shortcut.register": (args) => {
          if (args.accelerator === "CommandOrControl+Alt+Q") throw new Error("taken");
          return null;
        },
      },
    });
    (window as { __VINDLE_HOST__?: unknown }).__VINDLE_HOST__ = fake.host;
    vi.resetModules();
    const { usePanelInput } = await import("./usePanelInput");
    const { useStore } = await import("../../store");
    const { seedPageStore } = await import("../../store/testing");
    const registered = () => fake.calls.filter((c) => c.cmd.startsWith("shortcut.")).map((c) => String(c.args.accelerator ?? c.cmd));

    seedPageStore({ stage: "welcome" });
    const { rerender } = renderHook(({ loaded }) => usePanelInput(loaded), { initialProps: { loaded: true } });
    await act(async () => {});
    expect(registered()).toEqual([]);

    await act(async () => useStore.getState().finishLoad(null));
    await act(async () => seedPageStore({ stage: "app" }));
    rerender({ loaded: true });
    expect(registered()).toEqual(["shortcut.unregister_all", "CommandOrControl+Alt+T", "CommandOrControl+Alt+N"]);

    fake.dispatch("shortcut:pressed", { accelerator: "CommandOrControl+Alt+T", state: "Pressed" });
    expect(useStore.getState().hidden).toBe(true);

    await act(async () => {
      const s = useStore.getState();
      s.setSettings({ shortcuts: { ...s.settings.shortcuts, toggle: "Ctrl+Alt+Q" } });
    });
    expect(registered().slice(3)).toEqual(["shortcut.unregister_all", "CommandOrControl+Alt+Q", "CommandOrControl+Alt+N"]);
    expect(useStore.getState().toasts.map((t) => [t.title, t.body])).toEqual([
      ["No se pudo usar un atajo", "Ctrl + Alt + Q ya lo usa otra app. Cambialo en Ajustes › Inicio y atajos."],
    ]);
  });
});
