#!/usr/bin/python3
"""The status board's drag and drop in the real program, with the real pointer: a card pressed,
moved in steps and released over a card of the "Hecho" column becomes done, and one released over
the "En curso" column's add field goes to "En curso". A drop lands on the column wherever it is let
go, not only on its header, even when the button is let go on the very motion that crosses onto
the card or the field. The engine's drag and drop runs on the pointer's own motion events, so the
pointer is pressed, moved in steps and released with xdotool. Screenshots in the light and the
dark theme go to ARTEFACTS.
    board_drop_e2e.py VINDLE_BINARY ARTEFACTS
"""

import json
import os
import subprocess
import sys

from program_harness import FIELDS, Failure, Program, Run, shoot, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
STEPS = 12


def seed(program, theme):
    """The usual seed with "Tareas" as a board: "Enviar la propuesta" in "Por hacer", "Llamar a
    Martín" in "En curso" and "Pagar la luz" done."""
    subprocess.run([sys.executable, os.path.join(HERE, "seed_state.py"), program.store_path,
                    json.dumps({"side": "right", "mode": "docked", "theme": theme}),
                    json.dumps({"listMode": {"l1": "board"}})], check=True)
    with open(program.store_path) as f:
        stored = json.load(f)
    items = stored["state"]["data"]["items"]
    items["i2"].update(status="doing")
    items["i5"] = dict(items["i1"], id="i5", title="Pagar la luz", status="done", done=True, due=None)
    with open(program.store_path, "w") as f:
        json.dump(stored, f, ensure_ascii=False)


def pane(program):
    """The list's pane on the screen as (left, right): from its header to the navigation."""
    def find():
        nodes = program.nodes()
        close = next((n for n in nodes if n["role"] == "push button" and n["name"] == "Cerrar"), None)
        nav = next((n for n in nodes if n["name"] == "Navegación de Vindle"), None)
        header = close and next((n for n in nodes if n["role"] == "header" and n["box"] and n["box"][0] <= close["box"][0]
                                 and close["box"][0] < n["box"][0] + n["box"][2]), None)
        return header and nav and (header["box"][0], nav["box"][0])
    return wait_for(30, "the list's pane and the navigation", find)


def middle(node, bounds):
    """The middle of the part of `node` that shows between `bounds` (left, right)."""
    x, y, w, h = node["box"]
    left, right = max(x, bounds[0]), min(x + w, bounds[1])
    return (left + right) // 2, y + h // 2


def drag(source, target, approach):
    """Presses on `source`, moves in steps to `approach` and from there in one motion to `target`
    (all (x, y)), and lets go there as a quick hand does: the motion that enters the target is the
    last before the release."""
    (x0, y0), (xa, ya) = source, approach
    subprocess.run(["xdotool", "mousemove", "--sync", str(x0), str(y0), "mousedown", "1"], check=True)
    # A first small move starts the drag; the steps after it carry it towards the target.
    subprocess.run(["xdotool", "mousemove", str(x0 + 6), str(y0 + 6)], check=True)
    for i in range(1, STEPS + 1):
        subprocess.run(["xdotool", "sleep", "0.05", "mousemove", str(x0 + (xa - x0) * i // STEPS),
                        str(y0 + (ya - y0) * i // STEPS)], check=True)
    subprocess.run(["xdotool", "sleep", "0.05", "mousemove", str(target[0]), str(target[1])], check=True)
    subprocess.run(["xdotool", "sleep", "0.1", "mouseup", "1"], check=True)


def beside(node, target):
    """A point just left of `node`, at the height of `target`: outside it, in its column."""
    return node["box"][0] - 4, target[1]


def card(program, title):
    return wait_for(30, f"the card {title!r}", lambda: program.control(title, prefix=True))


def status(state, key):
    item = state["data"]["items"].get(key, {})
    return item.get("status"), item.get("done")


def check(run, binary, artefacts, theme):
    program = run.add(Program(f"board-{theme}", run.work, binary))
    seed(program, theme)
    program.start_program()
    program.click("Tareas", prefix=True)
    bounds = pane(program)
    # The board is wider than the pane: it is scrolled with the pointer's wheel (sideways) until
    # "Hecho" shows whole beside the end of "En curso".
    for _ in range(20):
        source = card(program, "Llamar a Martín")
        target = program.control("Pagar la luz", prefix=True)
        if target and target["box"][0] + target["box"][2] <= bounds[1]:
            break
        x, y = middle(source, bounds)
        subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "7"], check=True)
        wait_for(30, "the board to scroll", lambda: card(program, "Llamar a Martín")["box"][0] != source["box"][0])
    else:
        raise Failure("the column Hecho never came into view")
    shoot(artefacts, f"e2e-board-before-drop-{theme}.png")
    drag(middle(source, bounds), middle(target, bounds), beside(target, middle(target, bounds)))
    program.wait_state("the card dropped on a card of Hecho is done", lambda s: status(s, "i2") == ("done", True))
    shoot(artefacts, f"e2e-board-drop-{theme}.png")
    # The add field of "En curso" sits under where its card was.
    add = wait_for(30, "the add field of En curso", lambda: next(
        (n for n in program.nodes() if n["role"] in FIELDS and n["name"].startswith("Agregar tarea")
         and n["box"] and abs(n["box"][0] + n["box"][2] - source["box"][0] - source["box"][2]) < 40), None))
    drag(middle(card(program, "Pagar la luz"), bounds), middle(add, bounds), beside(add, middle(add, bounds)))
    program.wait_state("the card dropped on the add field of En curso is doing", lambda s: status(s, "i5") == ("doing", False))
    if field_text := add_text(program):
        raise Failure(f"the add field took the text {field_text!r} from the drop")
    program.program.terminate()
    program.ended(15)


def add_text(program):
    return "".join(n["text"] for n in program.nodes() if n["role"] in FIELDS and n["name"].startswith("Agregar tarea"))


def main():
    binary, artefacts = sys.argv[1], sys.argv[2]
    with Run("board-drop", artefacts) as run:
        run.steps([
            ("light: cards dropped on a column's cards and its add field move to that column", lambda: check(run, binary, artefacts, "light")),
            ("dark: the same", lambda: check(run, binary, artefacts, "dark")),
        ])


if __name__ == "__main__":
    main()
