"""Quick capture keeps the keyboard. The real program's quick capture, opened with Ctrl+Alt+N: a
click on "Nota" and the text typed next is stored as a note with Enter; a click on "Tarea" and
Escape closes the box with nothing stored. Screenshots of the box after the click, in the light and
the dark theme, are kept in ARTEFACTS.
    quick_capture_focus_e2e.py VINDLE_BINARY ARTEFACTS
"""

import json
import os
import subprocess
import sys
import time

from program_harness import Failure, Program, Run, shoot, wait_for
from x11_windows import focused_titled, shown_titled, windows_titled

HERE = os.path.dirname(os.path.abspath(__file__))
QUICK = "Captura rápida"


def start(run, binary, theme):
    program = run.add(Program(f"quick-{theme}", run.work, binary))
    subprocess.run([sys.executable, os.path.join(HERE, "seed_state.py"), program.store_path,
                    json.dumps({"side": "right", "mode": "docked", "theme": theme})], check=True)
    program.start_program()
    wait_for(120, "the panel to register its global shortcuts",
             lambda: "shortcut held: CommandOrControl+Alt+N -> main" in program.log())
    wait_for(60, "the quick capture page", lambda: "page ready: quick" in program.log())
    return program


def open_box(program, mode, artefacts, shot):
    """Opens quick capture, clicks the mode `mode` and keeps a screenshot."""
    subprocess.run(["xdotool", "key", "ctrl+alt+n"], check=True)
    wait_for(60, "Ctrl+Alt+N to show quick capture with the keyboard", lambda: focused_titled(QUICK))
    program.click(mode, roles=("radio button",))
    # The keys typed next reach the web view after the click, in the order the X server sent them.
    shoot(artefacts, shot)


def box_hidden():
    return not shown_titled(QUICK) and windows_titled(QUICK)


def note_saved(program, artefacts):
    open_box(program, "Nota", artefacts, "e2e-quick-capture-mode-light.png")
    subprocess.run(["xdotool", "type", "--delay", "40", "Idea del martes"], check=True)
    subprocess.run(["xdotool", "key", "Return"], check=True)
    program.wait_state("the typed note", lambda s: any(n["title"] == "Idea del martes" for n in s["data"]["notes"].values()),
                       seconds=60)
    wait_for(60, "Enter to hide quick capture", box_hidden)


def escape_closes(program, artefacts):
    open_box(program, "Tarea", artefacts, "e2e-quick-capture-mode-dark.png")
    subprocess.run(["xdotool", "type", "--delay", "40", "Nada"], check=True)
    subprocess.run(["xdotool", "key", "Escape"], check=True)
    wait_for(60, "Escape to hide quick capture", box_hidden)
    # What Escape must not do leaves no state to wait for: a second, as a person would look.
    time.sleep(1)
    stored = [i["title"] for i in program.state()["data"]["items"].values()]
    if "Nada" in stored:
        raise Failure("Escape stored the typed task")


def main():
    binary, artefacts = sys.argv[1], sys.argv[2]
    with Run("quick-focus", artefacts) as run:
        def light():
            program = start(run, binary, "light")
            note_saved(program, artefacts)
            program.program.terminate()
            program.ended(60)

        def dark():
            escape_closes(start(run, binary, "dark"), artefacts)

        run.steps([
            ("after a click on \"Nota\" the typed text becomes a note", light),
            ("after a click on \"Tarea\" Escape closes the box", dark),
        ])


if __name__ == "__main__":
    main()
