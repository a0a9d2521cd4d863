"""The set-up wizard by keyboard in the real program: a new local user at its first step. Each step
puts the focus on one of its own controls, and Enter, Enter, Enter, Enter walks the four steps
through to the panel with the six suggested lists stored. The first step's "Siguiente" is then
pressed with the real pointer in a second run, and Enter goes on from there. Before all that, at
a first start the welcome screen opens with its main button focused (local use, in a program
without a Google client), and Enter there leads to the wizard. Screenshots of each step are kept
in ARTEFACTS.
    wizard_keyboard_e2e.py VINDLE_BINARY ARTEFACTS
"""

import json
import os
import subprocess
import sys

from program_harness import Failure, Program, Run, inside, shoot, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
WIZARD = "Configurar Vindle"
STEPS = 4
NEW_USER = {"stage": "setup", "setupStep": 0, "returning": False,
            "data": {"folders": {}, "lists": {}, "items": {}, "notes": {}}}


def focus_in_wizard(program):
    """Waits for the keyboard focus on a control of the wizard; answers that control."""
    def check():
        wizard = program.control(WIZARD, roles=("dialog",))
        focused = program.focused()
        if wizard and focused and focused["role"] not in ("dialog", "document web", "frame") and inside(focused["box"], wizard["box"]):
            return focused
        return None
    return wait_for(15, "the keyboard focus on a control of the wizard's step", check)


def walk_through(run, binary, artefacts, first_by_pointer):
    name = "pointer-then-enter" if first_by_pointer else "enter"
    program = run.add(Program(f"wizard-{name}", run.work, binary))
    subprocess.run([sys.executable, os.path.join(HERE, "seed_state.py"), program.store_path, "{}", json.dumps(NEW_USER)],
                   check=True)
    program.start_program()
    for step in range(1, STEPS + 1):
        program.wait_text(f"Paso {step} de {STEPS}")
        if first_by_pointer and step == 1:
            program.click("Siguiente")
            continue
        focused = focus_in_wizard(program)
        if not first_by_pointer:
            shoot(artefacts, f"e2e-wizard-keyboard-step{step}.png")
        print(f"   step {step}: the focus is on {focused['role']} {focused['name']!r}", flush=True)
        subprocess.run(["xdotool", "key", "Return"], check=True)
    program.wait_state("the wizard done, the six suggested lists stored",
                       lambda s: s["stage"] == "app" and len(s["data"]["lists"]) == 6, seconds=60)
    if program.control(WIZARD, roles=("dialog",)):
        raise Failure("the wizard is still shown after its last step")
    program.program.terminate()
    program.ended(15)


def welcome_enter(run, binary, artefacts):
    program = run.add(Program("welcome", run.work, binary))
    program.start_program()
    welcome = wait_for(60, "the welcome screen", lambda: program.control("Bienvenida a Vindle", roles=("dialog",)))
    focused = wait_for(30, "the keyboard focus on a button of the welcome screen",
                       lambda: (lambda n: n if n and n["role"] == "push button" and inside(n["box"], welcome["box"]) else None)(program.focused()))
    if focused["name"] != "Usar sin cuenta (solo este equipo)":
        raise Failure(f"the welcome screen opens with the focus on {focused['name']!r}")
    shoot(artefacts, "e2e-welcome-focus.png")
    subprocess.run(["xdotool", "key", "Return"], check=True)
    program.wait_text(f"Paso 1 de {STEPS}")
    program.program.terminate()
    program.ended(15)


def main():
    binary, artefacts = sys.argv[1], sys.argv[2]
    with Run("wizard-keyboard", artefacts) as run:
        run.steps([
            ("at a first start Enter on the welcome screen leads to the wizard", lambda: welcome_enter(run, binary, artefacts)),
            ("Enter on each step's first control walks the wizard through", lambda: walk_through(run, binary, artefacts, False)),
            ("after a click on Siguiente the next step has the keyboard", lambda: walk_through(run, binary, artefacts, True)),
        ])


if __name__ == "__main__":
    main()
