"""Typing into an empty list in the real program: a click on its "Agregar tarea…" field, then thirty
lines typed each with Enter. The first item replaces the empty state with the list, and the add
field drawn there keeps the keyboard: thirty items are stored in the settings file. The same in
board mode, into the first column, and in Today's quick add while "Para hoy" is empty. Screenshots
after the typing are kept in ARTEFACTS.
    empty_list_typing_e2e.py VINDLE_BINARY ARTEFACTS
"""

import json
import os
import subprocess
import sys

from program_harness import FIELDS, Failure, Program, Run, shoot

HERE = os.path.dirname(os.path.abspath(__file__))
LINES = 30


def seed(program, mode):
    """The usual seed without its items, plus an empty task list, "Vacía", shown in `mode`."""
    subprocess.run([sys.executable, os.path.join(HERE, "seed_state.py"), program.store_path,
                    json.dumps({"side": "right", "mode": "docked"}), json.dumps({"listMode": {"l3": mode}})], check=True)
    with open(program.store_path) as f:
        stored = json.load(f)
    data = stored["state"]["data"]
    data["lists"]["l3"] = dict(data["lists"]["l1"], id="l3", name="Vacía", order=2)
    data["items"] = {}
    with open(program.store_path, "w") as f:
        json.dump(stored, f, ensure_ascii=False)


def typed_into_empty(run, binary, artefacts, where):
    """`where`: "list" or "board" (the list "Vacía" in that mode) or "today" (Today's quick add,
    which files into the first task list, "Tareas")."""
    program = run.add(Program(f"empty-{where}", run.work, binary))
    seed(program, "board" if where == "board" else "list")
    program.start_program()
    if where == "today":
        target, field = "l1", "Agregar algo para hoy"
        program.wait_text("Todo al día")
    else:
        target, field = "l3", "Agregar tarea"
        program.click("Vacía", prefix=True)
    program.click(field, roles=FIELDS)
    lines = [f"Tarea {n:02d}" for n in range(1, LINES + 1)]
    # One line at a time, each with its Enter, as a person types them.
    for line in lines:
        subprocess.run(["xdotool", "type", "--delay", "25", line], check=True)
        subprocess.run(["xdotool", "key", "Return"], check=True)

    def stored(state):
        return sorted(i["title"] for i in state["data"]["items"].values() if i["listId"] == target)

    program.wait_state(f"{LINES} items in the list typed into", lambda s: len(stored(s)) >= LINES, seconds=60)
    shoot(artefacts, f"e2e-empty-list-typing-{where}.png")
    got = stored(program.state())
    if got != lines:
        raise Failure(f"the list holds {got}")
    program.program.terminate()
    program.ended(15)


def main():
    binary, artefacts = sys.argv[1], sys.argv[2]
    with Run("empty-list-typing", artefacts) as run:
        run.steps([
            (f"{LINES} lines typed into an empty list are {LINES} items", lambda: typed_into_empty(run, binary, artefacts, "list")),
            ("and into the first column of an empty board", lambda: typed_into_empty(run, binary, artefacts, "board")),
            ("and into Today's quick add while nothing is due today", lambda: typed_into_empty(run, binary, artefacts, "today")),
        ])


if __name__ == "__main__":
    main()
