"""The item sheet as a modal in the real program, with the real keyboard: opened with a click on a
task, it keeps the focus inside itself; Shift+Tab and Tab each go all the way round its controls and
never reach the list or the navigation behind it; Escape closes it, and the list's own "Opciones de
la lista" is then one walk of Shift+Tab away. In the light and the dark theme; screenshots of the
open sheet are kept in ARTEFACTS.
    sheet_modal_e2e.py VINDLE_BINARY ARTEFACTS
"""

import json
import os
import subprocess
import sys

from program_harness import Failure, Program, Run, inside, shoot, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
SHEET = "Detalle de Enviar la propuesta"
# More presses than the sheet of a task has controls: each walk goes round at least once.
PRESSES = 40


def press(key):
    subprocess.run(["xdotool", "key", key], check=True)


def walk(program, key, sheet):
    """Presses `key` until the focus comes back to a control it was on (at most PRESSES times);
    answers the names of the controls it went to, failing on one outside the sheet."""
    names = []
    for _ in range(PRESSES):
        before = program.focused()
        press(key)
        now = wait_for(60, f"{key} to move the focus", lambda: (lambda n: n if n and n != before else None)(program.focused()))
        if not inside(now["box"], sheet):
            raise Failure(f"{key} took the focus out of the sheet, to {now['role']} {now['name']!r} at {now['box']}")
        if now["name"] in names:
            return names
        names.append(now["name"])
    raise Failure(f"{key} never came round: {names}")


def check_sheet(run, binary, artefacts, theme):
    program = run.add(Program(f"sheet-{theme}", run.work, binary))
    subprocess.run([sys.executable, os.path.join(HERE, "seed_state.py"), program.store_path,
                    json.dumps({"side": "right", "mode": "docked", "theme": theme})], check=True)
    program.start_program()
    program.click("Tareas", prefix=True)
    program.click("Enviar la propuesta", prefix=True)
    sheet = wait_for(60, "the item sheet", lambda: program.control(SHEET, roles=("dialog",)))["box"]
    wait_for(60, "the sheet to take the focus", lambda: (lambda n: n and inside(n["box"], sheet))(program.focused()))
    shoot(artefacts, f"e2e-sheet-modal-{theme}.png")
    backwards = walk(program, "shift+Tab", sheet)
    forwards = walk(program, "Tab", sheet)
    if sorted(backwards) != sorted(forwards):
        raise Failure(f"Shift+Tab went round {backwards}, Tab round {forwards}")
    press("Escape")
    wait_for(60, "Escape to close the sheet", lambda: not program.control(SHEET, roles=("dialog",)))
    # Back on the list: its own actions are reached with the keyboard again.
    for _ in range(PRESSES):
        focused = program.focused()
        if focused and focused["name"] == "Opciones de la lista":
            break
        press("shift+Tab")
    else:
        raise Failure("the list's options were not reached with Shift+Tab after the sheet closed")
    program.program.terminate()
    program.ended(15)


def main():
    binary, artefacts = sys.argv[1], sys.argv[2]
    with Run("sheet-modal", artefacts) as run:
        run.steps([
            ("light: Tab and Shift+Tab go round the open sheet only; Escape gives the list back", lambda: check_sheet(run, binary, artefacts, "light")),
            ("dark: the same", lambda: check_sheet(run, binary, artefacts, "dark")),
        ])


if __name__ == "__main__":
    main()
