"""Typing in a note of the real program reaches its settings file: from a saved state with one
pinned note, the note is opened from the side navigation with the keyboard (ten presses of Tab
reach the pinned note's row: collapse, search, create, the Today card, the four views, "Nueva
lista", then the note), its title and its body are typed into with the pointer and keyboard of the
X display, and the panel's saves write both to the settings file through the page's bridge and the
native settings store. A screenshot is kept in ARTEFACTS.
    note_typing_e2e.py VINDLE_BINARY ARTEFACTS
"""

import subprocess
import sys
import time

from program_harness import FIELDS, Failure, Program, Run, click_at, wait_for
from x11_windows import geometry, shown_panel

TITLE = "Título de la nota"
PARAGRAPHS = [f"Párrafo {i} de la nota, con algo de texto para que ocupe lugar." for i in range(1, 9)]
BODY = "".join(f"<p>{p}</p>" for p in PARAGRAPHS)
TYPED_BODY = BODY[: -len("</p>")] + " Listo.</p>"


def seeded_state():
    now = int(time.time() * 1000)
    note = {"id": "n1", "title": "Plan", "html": BODY, "pinned": True, "listId": None, "files": [],
            "device": "win", "createdAt": now, "updatedAt": now}
    return {
        "data": {"folders": {}, "lists": {}, "items": {}, "notes": {"n1": note}},
        "settings": {"side": "right", "autostart": False},
        "account": None, "stage": "app", "localOnly": True, "collapsed": False,
        "listMode": {}, "timers": [], "focusLog": {},
    }


def stored_note(program):
    state = program.state()
    return state["data"]["notes"]["n1"] if state else None


def panel_focus_settled(program):
    """The panel's focus as the program last reported it is "focused": a loss that followed its
    showing has been reported by now (the program reports one only once it has lasted a moment)."""
    reports = [line for line in program.log().splitlines() if line.endswith(("window focused: main", "window blurred: main"))]
    return bool(reports) and reports[-1].endswith("window focused: main")


def key(*names):
    subprocess.run(["xdotool", "key", *names], check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)


def main():
    binary, artefacts = sys.argv[1], sys.argv[2]
    with Run("note-typing", artefacts) as run:
        program = run.add(Program("note", run.work, binary))
        program.start_program(seeded_state())
        panel = None

        def open_from_navigation():
            nonlocal panel
            wait_for(120, "the panel to lay itself out", lambda: "invoke main: set_panel_layout" in program.log())
            panel = wait_for(60, "a mapped panel 728 wide", lambda: (lambda w: w if w and geometry(w)[2] == 728 else None)(shown_panel()))
            # The panel holds the keyboard that ten presses of Tab walk through.
            wait_for(60, "the panel to take the keyboard", lambda: panel_focus_settled(program))
            subprocess.run(["xdotool", "windowfocus", "--sync", panel], check=True)
            key(*["Tab"] * 10, "Return")

        def title_typed():
            # The title field exists once the editor's code has come and the editor has mounted. The
            # keys go only once the click has put the keyboard in it: the web view may handle keys
            # typed right after a click before the click itself, and they would go to the note's row.
            field = wait_for(60, "the note's title field", lambda: program.control(TITLE, roles=FIELDS))
            click_at(field["box"][0] + field["box"][2] - 20, field["box"][1] + field["box"][3] // 2)
            wait_for(60, "the title field to take the keyboard", lambda: (program.focused() or {}).get("name") == TITLE)
            key("End")
            type_text(" nuevo")
            try:
                wait_for(60, "the title saved", lambda: (stored_note(program) or {}).get("title") == "Plan nuevo")
            except Failure:
                raise Failure(f"the file holds the title {(stored_note(program) or {}).get('title')!r}") from None

        def body_typed():
            def body():
                return next((n for n in program.nodes() if n["role"] in FIELDS and n["text"].startswith(PARAGRAPHS[0])
                             and n["box"] and n["box"][2] > 0), None)
            field = wait_for(60, "the note's body", body)
            click_at(field["box"][0] + 20, field["box"][1] + field["box"][3] // 2)
            wait_for(60, "the note's body to take the keyboard", lambda: (body() or {}).get("focused"))
            key("ctrl+End")
            type_text(" Listo.")
            try:
                wait_for(60, "the body saved", lambda: (stored_note(program) or {}).get("html") == TYPED_BODY)
            except Failure:
                raise Failure(f"the file holds the body {(stored_note(program) or {}).get('html', '')[-120:]!r}") from None
            if stored_note(program)["title"] != "Plan nuevo":
                raise Failure(f"the title changed while the body was typed: {stored_note(program)['title']!r}")
            if "invoke main: store.set" not in program.log():
                raise Failure("the page did not write through the settings store")
            x, y, _, _ = geometry(panel)
            subprocess.run(["import", "-window", "root", "-crop", f"728x700+{x}+{y}", f"{artefacts}/e2e-note-typing.png"], check=False)

        run.steps([
            ("the pinned note opens from the navigation with the keyboard", open_from_navigation),
            ("the typed title reaches the file", title_typed),
            ("the typed body reaches the file, the title kept", body_typed),
        ])
        if not program.running():
            raise Failure("the program ended")
        program.program.terminate()
        program.ended(60)


if __name__ == "__main__":
    main()
