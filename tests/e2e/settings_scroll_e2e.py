"""Every settings page of the real program scrolls to its last card, on a screen of 1366x768 (an X
server of the test's own), in the top placement and at a side, at the normal and the large text
size, in the light and the dark theme. Each page is opened with the pointer, scrolled with the
wheel until its last control or text shows inside the panel, and where that is a control it is
clicked: the saved settings must change, which a card squashed to its border (and so clipping its
row) does not allow. A screenshot of the panel page scrolled to its end is kept per run in
ARTEFACTS.
    settings_scroll_e2e.py VINDLE_BINARY ARTEFACTS
"""

import json
import os
import subprocess
import sys

from program_harness import Failure, Program, Run, shoot, start, wait_for
from x11_windows import geometry, shown_panel

HERE = os.path.dirname(os.path.abspath(__file__))
SCREEN = "1366x768"
WHEEL_UP = "4"
WHEEL_DOWN = "5"


def settings_of(state):
    return state.get("settings", {})


def flips(read):
    """A check for a switch: the saved value differs from the one before the click."""
    return ("flip", read)


def becomes(read, value):
    return ("set", read, value)


SHOWN = ("shown",)

# The last thing on each page for a local-only user, and what clicking it must do to the saved
# settings (SHOWN: a text or a control not to press, which must only come into view). The panel
# page ends differently by placement.
PAGES = [
    ("Apariencia", "Compacta", becomes(lambda s: settings_of(s).get("density"), "compact")),
    ("Inicio y atajos", "Los atajos funcionan aunque estés en otra app", SHOWN),
    ("Cuenta y equipos", "Salir y volver a la bienvenida", SHOWN),
    ("Nubes vinculadas", "Apple no permite conectar iCloud", SHOWN),
    ("Notificaciones", "Sonido", flips(lambda s: settings_of(s).get("notif", {}).get("sound"))),
    ("Datos", "Lo que está en la papelera se borra solo", SHOWN),
    ("Acerca de Vindle", "Repetir la configuración inicial", SHOWN),
]
PANEL_PAGE_END = {
    "top": ("Abrir al pasar el mouse", flips(lambda s: settings_of(s).get("islandHover", True) is not False)),
    "side": ("Siempre encima", flips(lambda s: settings_of(s).get("onTop"))),
}

RUNS = [
    # (name, placement settings, text size, theme)
    ("top-normal-light", {"place": "top", "islandMode": "always"}, "m", "light"),
    ("top-large-dark", {"place": "top", "islandMode": "always"}, "l", "dark"),
    ("side-large-light", {"place": "side", "side": "left", "mode": "floating"}, "l", "light"),
]


def own_screen():
    """An X server of SCREEN for this test; the display tests share scripts/with-session.sh's."""
    read_end, write_end = os.pipe()
    start("Xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{SCREEN}x24", "-nolisten", "tcp", "-ac"],
          pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            raise Failure("Xvfb did not start")
        number += chunk
    os.close(read_end)
    os.environ["DISPLAY"] = ":" + number.decode().strip()


CONTROLS = ("push button", "toggle button", "radio button", "check box", "switch")


def find(program, text, panel_box, control):
    """The node of `text`, when it lies wholly inside the panel; else None. With `control`, the
    showing control whose name starts with `text`; else the smallest showing node with a line of
    name or text that does (the containers around it hold that line too)."""
    matches = []
    for n in program.nodes():
        if not n["box"]:
            continue
        if control:
            if n["role"] in CONTROLS and n["name"].startswith(text):
                matches.append(n)
        elif any(line.startswith(text) for line in (n["name"] + "\n" + n["text"]).splitlines()):
            matches.append(n)
    if not matches:
        return None
    node = min(matches, key=lambda n: n["box"][2] * n["box"][3])
    x, y, w, h = panel_box
    nx, ny, nw, nh = node["box"]
    inside = nh >= 10 and nx >= x and ny >= y and nx + nw <= x + w and ny + nh <= y + h
    return node if inside else None


def scroll_to(program, text, panel_box, control):
    """Turns the wheel over the page's body, from its top down, until `text` lies inside the
    panel; answers its node."""
    x, y, w, h = panel_box
    subprocess.run(["xdotool", "mousemove", "--sync", str(x + w // 2), str(y + h - 40)], check=True)
    subprocess.run(["xdotool", "click", "--repeat", "20", WHEEL_UP], check=True)
    turns = 0

    def shown():
        nonlocal turns
        node = find(program, text, panel_box, control)
        if node is None and turns < 60:
            subprocess.run(["xdotool", "click", "--repeat", "3", WHEEL_DOWN], check=True)
            turns += 3
        return node

    return wait_for(120, f"the wheel to bring {text!r} into the panel", shown, interval=0.3)


def check_end(program, page, text, effect, panel_box):
    node = scroll_to(program, text, panel_box, control=effect[0] != "shown")
    if effect[0] == "shown":
        return
    read = effect[1]
    before = read(program.state())
    program.click_node(node)
    if effect[0] == "flip":
        program.wait_state(f"{page}: {text!r} switched", lambda s: read(s) != before)
    else:
        program.wait_state(f"{page}: {text!r} chosen", lambda s: read(s) == effect[2])


def one_run(run, binary, artefacts, name, placement, text_size, theme):
    program = run.add(Program(name, run.work, binary))
    settings = dict(placement, textSize=text_size, theme=theme)
    subprocess.run([sys.executable, os.path.join(HERE, "seed_state.py"), program.store_path, json.dumps(settings)],
                   check=True)
    program.start_program()
    wait_for(120, "the panel to register its global shortcuts", lambda: "shortcut held: CommandOrControl+Alt+T -> main" in program.log())
    panel = shown_panel()
    if panel is None:  # the top placement starts folded into its island
        subprocess.run(["xdotool", "key", "ctrl+alt+t"], check=True)
        panel = wait_for(60, "Ctrl+Alt+T to show the panel", shown_panel)
    panel_box = geometry(panel)
    program.click("Ajustes")
    side = "top" if placement["place"] == "top" else "side"
    for page, text, effect in [("Panel", *PANEL_PAGE_END[side]), *PAGES]:
        program.click_node(scroll_to(program, page, panel_box, control=True))
        wait_for(60, f"the page {page!r}", lambda: program.control("Volver"))
        check_end(program, page, text, effect, panel_box)
        if page == "Panel":
            shoot(artefacts, f"e2e-settings-scroll-{name}.png")
        program.click("Volver")
        wait_for(60, "the settings index", lambda: program.control("Apariencia", prefix=True))
    program.program.terminate()
    program.ended(10)


def main():
    binary, artefacts = sys.argv[1], sys.argv[2]
    with Run("settings-scroll", artefacts) as run:
        own_screen()
        run.steps([(f"{r[0]}: every settings page reaches its last card",
                    lambda r=r: one_run(run, binary, artefacts, *r)) for r in RUNS])


if __name__ == "__main__":
    main()
