"""An auto-hide panel under a window manager (openbox), with another program's window holding the
focus as on a person's desktop. The real program, a panel at the right edge in "Auto-ocultar":
1. Slid in to its edge strip, Ctrl+Alt+T brings the panel out (it does not take the strip away),
   and the panel slides back to the strip when the other window takes the focus.
2. The pointer at the screen's edge brings it out, and taken away slides it back.
3. A reminder brings the panel out while the pointer rests on the other window: once its notice
   is gone the panel slides back to the strip.
Screenshots are kept in ARTEFACTS.
    autohide_e2e.py VINDLE_BINARY ARTEFACTS
"""

import datetime
import json
import os
import subprocess
import sys
import time

from program_harness import Failure, Program, Run, click_at, shoot, wait_for
from program_harness import start as start_process
from window_manager_e2e import start_window_manager
from x11_windows import geometry, has_focus, shown_panel, viewable

HERE = os.path.dirname(os.path.abspath(__file__))
SCREEN = (2560, 1440)  # scripts/with-session.sh
STRIP_WIDTH = 6
OTHER = (200, 760)  # a point on the other program's window
REMINDED = "Regar las plantas"


def reminder_state():
    """A task list whose one task is due three minutes from now with a reminder at its time: the
    panel's 30-second check raises it two to three and a half minutes after the start, once the
    steps before it are done."""
    at = datetime.datetime.now() + datetime.timedelta(minutes=3)
    now = int(time.time() * 1000)
    task = {"id": "r1", "listId": "l1", "title": REMINDED, "done": False, "status": "todo",
            "due": at.date().isoformat(), "time": at.strftime("%H:%M"), "prio": 0, "desc": "", "subs": [],
            "files": [], "amount": None, "client": "", "kind": "out", "cat": "", "meal": "", "repeat": "",
            "log": [], "link": "", "people": 0, "remind": "A la hora", "device": "win", "createdAt": now,
            "updatedAt": now}
    tasks = {"id": "l1", "name": "Tareas", "type": "tareas", "icon": "listTodo", "color": "violeta",
             "folderId": None, "order": 0, "updatedAt": now}
    return {"data": {"folders": {}, "lists": {"l1": tasks}, "items": {"r1": task}, "notes": {}}}


def width(panel):
    return geometry(panel)[2]


def slid_in(panel):
    return viewable(panel) and width(panel) == STRIP_WIDTH


def out(panel):
    return viewable(panel) and width(panel) > STRIP_WIDTH


def must_slide_back(panel, when):
    try:
        wait_for(60, f"{when}, the panel slid back to its strip", lambda: slid_in(panel))
    except Failure:
        shown = "hidden" if not viewable(panel) else f"{width(panel)} pixels wide"
        raise Failure(f"{when}, the panel is {shown}, not its {STRIP_WIDTH}-pixel strip") from None


def open_other_window():
    start_process("xmessage", ["xmessage", "-geometry", "320x120+60+700", "Otra aplicación"],
                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return wait_for(60, "the other program's window", lambda: subprocess.run(
        ["xdotool", "search", "--class", "Xmessage"], capture_output=True, text=True).stdout.split()[:1])[0]


def focus_other(other):
    click_at(*OTHER)
    subprocess.run(["xdotool", "windowfocus", "--sync", other], check=True)


def main():
    binary, artefacts = sys.argv[1], sys.argv[2]
    with Run("autohide", artefacts) as run:
        start_window_manager(run)
        program = run.add(Program("autohide", run.work, binary))
        subprocess.run([sys.executable, os.path.join(HERE, "seed_state.py"), program.store_path,
                        json.dumps({"side": "right", "mode": "autohide", "theme": "light"}),
                        json.dumps(reminder_state())], check=True)
        program.start_program()
        wait_for(120, "the panel to hold Ctrl+Alt+T",
                 lambda: "shortcut held: CommandOrControl+Alt+T -> main" in program.log())
        panel = wait_for(60, "the panel's window", shown_panel)
        must_slide_back(panel, "at the start")
        other = open_other_window()
        focus_other(other)

        def shortcut_brings_it_out():
            subprocess.run(["xdotool", "key", "ctrl+alt+t"], check=True)
            try:
                wait_for(60, "Ctrl+Alt+T to bring the panel out", lambda: out(panel))
            except Failure:
                shown = "hidden, its strip gone" if not viewable(panel) else f"{width(panel)} pixels wide"
                raise Failure(f"Ctrl+Alt+T on the strip left the panel {shown}") from None
            wait_for(60, "the panel brought out to take the focus", lambda: has_focus(panel))
            time.sleep(1)  # kept to look at, not checked: the page paints a moment after the resize
            shoot(artefacts, "e2e-autohide-shortcut-light.png")
            focus_other(other)
            must_slide_back(panel, "once the other window took the focus")

        def edge_brings_it_out():
            subprocess.run(["xdotool", "mousemove", "--sync", str(SCREEN[0] - 3), "700"], check=True)
            wait_for(60, "the pointer at the edge to bring the panel out", lambda: out(panel))
            time.sleep(1)  # kept to look at
            shoot(artefacts, "e2e-autohide-edge-light.png")
            # Across the panel and away, as a hand moves: the page hears the pointer enter and leave.
            subprocess.run(["xdotool", "mousemove", "--sync", str(SCREEN[0] - 150), "700"], check=True)
            subprocess.run(["xdotool", "mousemove", "--sync", *map(str, OTHER)], check=True)
            must_slide_back(panel, "with the pointer taken away")

        def reminder_slides_back():
            wait_for(300, "the reminder to bring the panel out", lambda: out(panel))
            time.sleep(1)  # kept to look at: the notice in the panel
            shoot(artefacts, "e2e-autohide-reminder-light.png")
            # Its notice lasts 9 s (it has a button); the panel goes within a minute of it.
            must_slide_back(panel, "after the reminder's notice, with the pointer elsewhere")

        run.steps([
            ("Ctrl+Alt+T brings the panel out of its strip", shortcut_brings_it_out),
            ("the pointer at the edge brings it out", edge_brings_it_out),
            ("a reminder's panel slides back once its notice is gone", reminder_slides_back),
        ])
        program.program.terminate()
        program.ended(60)


if __name__ == "__main__":
    main()
