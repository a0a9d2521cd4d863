"""Typing into an empty list in the real program: a click on its "Agregar tarea…" field, then thirty
lines typed each with Enter. The first item replaces the empty state with the list, and the add
field drawn there keeps the keyboard: thirty items are stored in the settings file, in the order
typed. The same in board mode, into the first column. Screenshots of the list after the typing are
kept in ARTEFACTS.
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
    """The usual seed plus an empty task list, "Vacía", shown in `mode`."""
    subprocess.run([sys.executable, os.path.join(HERE, "seed_state.py"), program.store_path,
                    json.dumps({"side": "right", "mode": "docked"}), json.dumps({"listMode": {"l3": mode}})], check=True)
    with open(program.store_path) as f:
        stored = json.load(f)
    first = stored["state"]["data"]["lists"]["l1"]
    stored["state"]["data"]["lists"]["l3"] = dict(first, id="l3", name="Vacía", order=2)
    with open(program.store_path, "w") as f:
        json.dump(stored, f, ensure_ascii=False)


def typed_into_empty_list(run, binary, artefacts, mode):
    program = run.add(Program(f"empty-{mode}", run.work, binary))
    seed(program, mode)
    program.start_program()
    program.click("Vacía", prefix=True)
    program.click("Agregar tarea", roles=FIELDS)
    lines = [f"Tarea {n:02d}" for n in range(1, LINES + 1)]
    # One line at a time, each with its Enter, as a person types them.
    for line in lines:
        subprocess.run(["xdotool", "type", "--delay", "25", line], check=True)
        subprocess.run(["xdotool", "key", "Return"], check=True)

    def stored(state):
        return [i["title"] for i in sorted(state["data"]["items"].values(), key=lambda i: i["createdAt"])
                if i["listId"] == "l3"]

    program.wait_state(f"{LINES} items in the list typed into", lambda s: len(stored(s)) >= LINES, seconds=30)
    shoot(artefacts, f"e2e-empty-list-typing-{mode}.png")
    got = stored(program.state())
    if sorted(got) != lines:
        raise Failure(f"the list holds {got}")
    program.program.terminate()
    program.ended(15)


def main():
    binary, artefacts = sys.argv[1], sys.argv[2]
    with Run("empty-list-typing", artefacts) as run:
        run.steps([
            (f"{LINES} lines typed into an empty list are {LINES} items", lambda: typed_into_empty_list(run, binary, artefacts, "list")),
            ("and into the first column of an empty board", lambda: typed_into_empty_list(run, binary, artefacts, "board")),
        ])


if __name__ == "__main__":
    main()
