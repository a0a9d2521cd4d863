"""The settings' sliders under the real pointer, on a panel at the left edge, at the right edge and
in the top placement. "Ancho del panel" resizes the very window it sits in (and, at the right edge,
moves it): a drag of 40 px to the left and back, without letting go, ends where it began, within a
step; a drag of 40 px to the left changes the width by what the pointer moved. In the top placement
the panel has no width and its glass slider answers the same drag the same way. Screenshots of the
panel page in both themes are kept in ARTEFACTS.
    panel_width_e2e.py VINDLE_BINARY ARTEFACTS
"""

import json
import os
import subprocess
import sys
import time

from program_harness import Failure, Program, Run, shoot, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
WIDTH = "Ancho del panel"
GLASS = "Intensidad del vidrio"
STEP = 4
DISTANCE = 40
# WebKit's slider knob; its centre runs from half of it to the track's end less half of it.
THUMB = 16


def seed(program, settings):
    subprocess.run([sys.executable, os.path.join(HERE, "seed_state.py"), program.store_path, json.dumps(settings),
                    json.dumps({"collapsed": False})], check=True)


def slider(program, name):
    return wait_for(30, f"the slider {name!r}", lambda: program.control(name, roles=("slider",)))


def knob(box, low, high, value):
    x, y, w, h = box
    return x + THUMB // 2 + round((value - low) / (high - low) * (w - THUMB)), y + h // 2


def drag(start, offsets):
    """Presses at `start`, moves the pointer by each offset in turn (2 px apart, as a hand does)
    and lets go."""
    x, y = start
    subprocess.run(["xdotool", "mousemove", "--sync", "1", "1"], check=True)
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "mousedown", "1"], check=True)
    for dx in offsets:
        subprocess.run(["xdotool", "mousemove", str(x + dx), str(y)], check=True)
        time.sleep(0.03)  # a hand's pace
    time.sleep(0.3)  # a hand's pause before it lets go
    subprocess.run(["xdotool", "mouseup", "1"], check=True)


def steady(read):
    """The committed value once it holds still: the same in two reads half a second apart."""
    last = [read()]

    def settled():
        time.sleep(0.5)
        now = read()
        same, last[0] = now == last[0], now
        return same

    wait_for(60, "the value to hold still", settled)
    return last[0]


def left_and_back(distance):
    return [-d for d in range(2, distance + 1, 2)] + [-d for d in range(distance - 2, -1, -2)]


def check_drags(program, name, low, high, read, start_value):
    """The two drags on the slider `name` (range low..high) whose committed value `read` gives."""
    drag(knob(slider(program, name)["box"], low, high, start_value), left_and_back(DISTANCE))
    back = steady(read)
    if abs(back - start_value) > STEP:
        raise Failure(f"{name}: a drag of {DISTANCE} px left and back went from {start_value} to {back}")
    box = slider(program, name)["box"]
    drag(knob(box, low, high, back), [-d for d in range(2, DISTANCE + 1, 2)])
    expected = back - DISTANCE * (high - low) / (box[2] - THUMB)
    wait_for(60, f"{name} to move", lambda: read() != back)
    moved = steady(read)
    if abs(moved - expected) > STEP + 1:
        raise Failure(f"{name}: a drag of {DISTANCE} px left went from {back} to {moved}, not about {expected:.0f}")


def open_panel_settings(program):
    program.click("Ajustes")
    program.click("Panel", prefix=True)


def side_panel(run, binary, artefacts, side):
    program = run.add(Program(f"width-{side}", run.work, binary))
    seed(program, {"side": side, "mode": "floating", "width": 320, "theme": "light"})
    program.start_program()
    open_panel_settings(program)
    program.wait_text("320 px cuando está expandido")
    check_drags(program, WIDTH, 260, 360, lambda: program.state()["settings"]["width"], 320)
    program.wait_text(f"{program.state()['settings']['width']} px cuando está expandido")
    if side == "right":
        shoot(artefacts, "e2e-panel-width-light.png")
    program.program.terminate()
    program.ended(60)


def top_panel(run, binary, artefacts):
    program = run.add(Program("width-top", run.work, binary))
    seed(program, {"place": "top", "islandMode": "always", "theme": "dark", "glass": 0.6})
    program.start_program()
    program.click("Abrir Vindle")
    open_panel_settings(program)
    program.wait_text("Abrir al pasar el mouse")
    shoot(artefacts, "e2e-panel-width-top-dark.png")
    program.click("Volver")
    program.click("Apariencia", prefix=True)
    glass = lambda: round(program.state()["settings"]["glass"] * 100)  # noqa: E731
    check_drags(program, GLASS, 15, 97, glass, 60)
    program.program.terminate()
    program.ended(60)


def main():
    binary, artefacts = sys.argv[1], sys.argv[2]
    with Run("panel-width", artefacts) as run:
        run.steps([
            ("the width follows the pointer on a panel at the right edge",
             lambda: side_panel(run, binary, artefacts, "right")),
            ("the width follows the pointer on a panel at the left edge",
             lambda: side_panel(run, binary, artefacts, "left")),
            ("the glass slider follows the pointer on the top panel", lambda: top_panel(run, binary, artefacts)),
        ])


if __name__ == "__main__":
    main()
