"""Notices are never under the panel. The real program, without a window manager and then with
one (openbox):
1. In the top placement a countdown ends while the panel is hidden: the panel shows itself and the
   notice hangs below the island's pill, over the panel, and the island stays above the panel in
   the stacking order when the panel is shown again (Ctrl+Alt+T twice).
2. A panel folded to its rail at the right edge: a countdown's notice shows in the toasts window,
   which stays above the panel when the panel is shown again.
3. Where the island and the toasts window draw no notice they neither show nor take the pointer: a
   click with the real pointer on a tab of the top panel's navigation row beside the notice works
   while it shows; the pointer on the rail's edge under the toasts window's margin is the panel's,
   and a click on the rail's "Ajustes" beside the notice opens the settings while it shows.
Screenshots in the light and the dark theme are kept in ARTEFACTS.
    toasts_above_panel_e2e.py VINDLE_BINARY ARTEFACTS
"""

import json
import os
import subprocess
import sys
import time

from program_harness import Failure, Program, Run, click_at, shoot, wait_for
from window_manager_e2e import start_window_manager
from x11_windows import above, geometry, shown_island, shown_panel, shown_titled, window_under_pointer

HERE = os.path.dirname(os.path.abspath(__file__))
TOASTS = "Avisos de Vindle"
# Long enough for the program to be up before the countdown ends; a start slower than that (a
# busy machine) starts the program again with a longer countdown.
ENDS_IN_MS = 30000
# The island's margins around what it draws (web/src/data/floatingSize.ts): at each side, and below
# with the Windows look's extra height, which the program takes under Linux.
ISLAND_SIDE = 16
ISLAND_BELOW = 28 + 8


def countdown_ended(program):
    return program.showing("¡Té!") or shown_titled(TOASTS)


def in_margin(point, window):
    """Whether `point` lies in the island window `window` (x, y, width, height) but outside the box
    its page draws in."""
    x, y = point
    wx, wy, ww, wh = window
    inside = wx <= x < wx + ww and wy <= y < wy + wh
    drawn = wx + ISLAND_SIDE <= x < wx + ww - ISLAND_SIDE and y < wy + wh - ISLAND_BELOW
    return inside and not drawn


def points_of(box, step=4):
    x, y, w, h = box
    return [(px, py) for py in range(y + 2, y + h - 1, step) for px in range(x + 2, x + w - 1, step)]


# What the island's own page shows: never a control of the panel.
ISLAND_CONTROLS = ("Abrir Vindle", "Descartar", "Listo")


def panel_buttons(program):
    """The panel's buttons with their boxes, read while no notice shows."""
    return [(n["name"], n["box"]) for n in program.nodes()
            if n["role"] == "push button" and n["box"] and n["box"][2] > 0 and n["name"] not in ISLAND_CONTROLS]


def click_beside_notice(program, buttons, island, artefacts, shot):
    """Clicks one of the panel's `buttons` where only the island's margin lies over it, while the
    notice shows, and waits for the panel's page to change."""
    window = geometry(island)
    target = next(((name, p) for name, box in buttons for p in points_of(box) if in_margin(p, window)), None)
    if target is None:
        raise Failure(f"no button of the panel lies under the island's margin: nothing to check (island {window})")
    name, point = target
    before = program.text()
    click_at(*point)
    still = geometry(island) == window
    try:
        wait_for(60, f"the click on {name!r} at {point} to reach the panel", lambda: program.text() != before)
    except Failure:
        raise Failure(f"a click on {name!r} at {point}, beside the notice (island {window}), did nothing") from None
    if not still:
        raise Failure("the notice went before the click: nothing was checked")
    shoot(artefacts, shot)


def pointer_and_click_beside_rail_notice(program, panel, ajustes, toasts, artefacts):
    """The rail alone, with the notice beside it at its bottom. The toasts window's margin lies over
    the rail's edge: the pointer there is the panel's. Then a click on the rail's "Ajustes" (its
    node, read before the notice came), beside the notice, opens the settings beside the rail while
    the notice shows."""
    window = geometry(toasts)
    wx, wy, ww, wh = window
    px, py, pw, ph = geometry(panel)
    band = (max(wx, px), max(wy, py), min(wx + ww, px + pw) - max(wx, px), min(wy + wh, py + ph) - max(wy, py))
    if band[2] <= 0 or band[3] <= 0:
        raise Failure(f"the toasts window {window} lies over no part of the rail {(px, py, pw, ph)}: nothing to check")
    # The notice is drawn TOASTS_PAD inside its window: the band is margin only.
    point = (band[0] + band[2] // 2, band[1] + band[3] // 2)
    under = window_under_pointer(*point)
    if under != panel:
        raise Failure(f"the pointer at {point}, on the rail under the toasts window's margin (toasts {window}), "
                      f"is given to {under}, not to the panel {panel}")
    rail = pw
    program.click_node(ajustes)
    still = shown_titled(TOASTS) != []
    try:
        wait_for(60, "the settings to open beside the rail", lambda: geometry(panel)[2] > rail)
    except Failure:
        raise Failure(f"a click on Ajustes {ajustes['box']} beside the notice (toasts {window}) did nothing") from None
    if not still:
        raise Failure("the notice went before the click: nothing was checked")
    shoot(artefacts, "e2e-toast-input-rail-dark.png")


def start(run, name, binary, settings, state, ready):
    """Starts the program with a countdown "Té" and answers (program, what `ready` found, the
    countdown's length in ms), found before the countdown ended."""
    program = run.add(Program(name, run.work, binary))
    ends_in = ENDS_IN_MS
    for _ in range(3):
        began = time.monotonic()
        timer = {"id": "tm1", "name": "Té", "total": 60000, "endAt": {"in_ms": ends_in}, "left": None, "done": False}
        subprocess.run([sys.executable, os.path.join(HERE, "seed_state.py"), program.store_path, json.dumps(settings),
                        json.dumps({"timers": [timer], **state})], check=True)
        program.start_program()
        wait_for(120, "the panel to register its global shortcuts",
                 lambda: "shortcut held: CommandOrControl+Alt+T -> main" in program.log())
        found = wait_for(60, "the program's first window", ready)
        if not countdown_ended(program):
            return program, found, ends_in
        took = int((time.monotonic() - began) * 1000)
        print(f"the program took {took} ms to start, past the countdown's end: started again with a longer one", flush=True)
        program.program.terminate()
        program.ended(60)
        ends_in += took
    raise Failure("the program took longer than its countdown to start three times")


def toggle_panel():
    """Ctrl+Alt+T hides the panel, and again shows it."""
    subprocess.run(["xdotool", "key", "ctrl+alt+t"], check=True)
    wait_for(60, "Ctrl+Alt+T to hide the panel", lambda: shown_panel() is None)
    subprocess.run(["xdotool", "key", "ctrl+alt+t"], check=True)
    return wait_for(60, "Ctrl+Alt+T to show the panel again", shown_panel)


def must_be_above(upper, lower, what):
    # The raise follows the focus the panel takes: wait for it, however long a busy machine takes.
    try:
        wait_for(60, what, lambda: above(upper, lower))
    except Failure:
        raise Failure(f"{what} lies under the panel") from None


def top_placement(run, binary, artefacts, name="top", shot="e2e-toast-above-top-panel-light.png", click_shot=None):
    program, island, ends_in = start(run, name, binary, {"place": "top", "islandMode": "always", "theme": "light"}, {},
                                     shown_island)
    pill_height = geometry(island)[3]
    buttons = None
    if click_shot:
        # The panel shown before the end, its buttons read while no notice covers them, so that
        # the click lands while the notice shows.
        subprocess.run(["xdotool", "key", "ctrl+alt+t"], check=True)
        wait_for(60, "Ctrl+Alt+T to show the panel", shown_panel)
        buttons = wait_for(60, "the panel's buttons", lambda: panel_buttons(program))
    program.wait_text("¡Té!", seconds=ends_in / 1000 + 60)
    panel = wait_for(60, "the panel shown at the countdown's end", shown_panel)
    wait_for(60, "the notice below the pill", lambda: geometry(island)[3] > pill_height)
    if geometry(island)[1] + geometry(island)[3] <= geometry(panel)[1]:
        raise Failure(f"the notice does not reach over the panel: nothing to check "
                      f"(island {geometry(island)}, panel {geometry(panel)})")
    must_be_above(island, panel, "the island with the notice")
    if click_shot:
        click_beside_notice(program, buttons, island, artefacts, click_shot)
    else:
        time.sleep(1.5)  # kept to look at, not checked: the panel paints a moment after it is mapped
        shoot(artefacts, shot)
    must_be_above(island, toggle_panel(), "the island, after the panel was shown again,")
    program.program.terminate()
    program.ended(60)


def rail(run, binary, artefacts, name="rail", click=False):
    # Collapsed at start, the panel is its rail alone; collapsed by the user, it keeps a view open
    # beside the rail, and the notice goes beside that view.
    settings = {"side": "right", "mode": "docked", "theme": "dark", "startCollapsed": click}
    program, panel, ends_in = start(run, name, binary, settings, {"collapsed": True}, shown_panel)
    if click:
        # Read while no notice shows, so that the click lands while the notice shows.
        ajustes = wait_for(60, "the rail's Ajustes", lambda: program.control("Ajustes", within=geometry(panel)))
    toasts = wait_for(ends_in / 1000 + 60, "the notice in the toasts window", lambda: next(iter(shown_titled(TOASTS)), None))
    must_be_above(toasts, panel, "the toasts window")
    if click:
        pointer_and_click_beside_rail_notice(program, panel, ajustes, toasts, artefacts)
    else:
        must_be_above(toasts, toggle_panel(), "the toasts window, after the panel was shown again,")
        shoot(artefacts, "e2e-toast-above-rail-dark.png")
    program.program.terminate()
    program.ended(60)


def with_window_manager(run, binary, artefacts):
    start_window_manager(run)
    top_placement(run, binary, artefacts, "top-wm", "e2e-toast-above-top-panel-openbox-light.png")


def main():
    binary, artefacts = sys.argv[1], sys.argv[2]
    with Run("toasts-above", artefacts) as run:
        run.steps([
            ("the top placement's notice hangs over the panel", lambda: top_placement(run, binary, artefacts)),
            ("a click beside the top placement's notice reaches the panel",
             lambda: top_placement(run, binary, artefacts, "top-click", click_shot="e2e-toast-input-top-light.png")),
            ("the toasts window stays above the rail", lambda: rail(run, binary, artefacts)),
            ("the pointer under the toasts window's margin and a click on Ajustes reach the rail",
             lambda: rail(run, binary, artefacts, "rail-click", click=True)),
            ("under a window manager too", lambda: with_window_manager(run, binary, artefacts)),
        ])


if __name__ == "__main__":
    main()
