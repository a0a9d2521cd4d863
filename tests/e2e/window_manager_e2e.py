"""Under a window manager (openbox) the program's windows stay where and as large as the program
made them: the top panel, hidden at start and shown with Ctrl+Alt+T, comes up centred below the
top edge, and again after it was hidden; another client asking for a larger panel is refused,
since the panel's size hints hold it at its size; asked (as a user's desktop asks, through the
window manager) to go fullscreen or to be maximised, the panel stays where and as large as it was.
A screenshot is kept in ARTEFACTS.
    window_manager_e2e.py VINDLE_BINARY ARTEFACTS
"""

import json
import os
import re
import subprocess
import sys

from program_harness import Failure, Program, Run, shoot, wait_for
from program_harness import start as start_process
from x11_windows import geometry, shown_panel

HERE = os.path.dirname(os.path.abspath(__file__))
SCREEN_WIDTH = 2560  # scripts/with-session.sh
TOP = 8 + 42  # the top placement's margin and offset, at scale 1


def net_wm_state(window):
    return subprocess.run(["xprop", "-id", window, "_NET_WM_STATE"], capture_output=True, text=True).stdout


def desktops():
    out = subprocess.run(["xprop", "-root", "_NET_NUMBER_OF_DESKTOPS"], capture_output=True, text=True).stdout
    found = re.search(r"= (\d+)", out)
    return int(found.group(1)) if found else None


def window_manager_caught_up():
    """Returns once the window manager has handled every request sent to it before: it handles them
    in order, and one more desktop, asked for last, shows on the root window."""
    count = wait_for(60, "the window manager's number of desktops", desktops)
    subprocess.run(["wmctrl", "-n", str(count + 1)], check=True)
    wait_for(60, "the window manager to handle the requests sent to it", lambda: desktops() == count + 1)


def start_window_manager(run):
    """Starts openbox and returns once it manages the display. What openbox writes is kept in the
    run's folder and told when it ends or never takes the display, so such a failure says why."""
    output = os.path.join(run.work, "openbox.log")
    with open(output, "w") as sink:
        openbox = start_process("openbox", ["openbox", "--sm-disable"], stdout=sink, stderr=subprocess.STDOUT)

    def what_openbox_said():
        with open(output, errors="replace") as f:
            return f.read().strip() or "(nothing)"

    def managing():
        if openbox.poll() is not None:
            raise Failure(f"openbox ended with status {openbox.returncode} before it managed the display; "
                          f"it wrote: {what_openbox_said()}")
        return "window id" in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                             capture_output=True, text=True).stdout

    try:
        wait_for(60, "openbox to manage the display", managing)
    except Failure as failure:
        if openbox.poll() is None:
            raise Failure(f"{failure} (openbox is running; it wrote: {what_openbox_said()})") from None
        raise


def toggle_panel():
    subprocess.run(["xdotool", "key", "ctrl+alt+t"], check=True)
    return wait_for(60, "Ctrl+Alt+T to show the panel", shown_panel)


def hide_panel():
    subprocess.run(["xdotool", "key", "ctrl+alt+t"], check=True)
    wait_for(60, "Ctrl+Alt+T to hide the panel", lambda: shown_panel() is None)


def must_be_in_place(panel, when):
    # The window manager has the last word on the place of a window it maps: the panel must come to
    # rest centred below the top edge.
    def in_place():
        x, y, width, _ = geometry(panel)
        return y == TOP and 2 * x + width == SCREEN_WIDTH
    try:
        wait_for(60, f"{when}, the panel in place", in_place)
    except Failure:
        raise Failure(f"{when}, the panel is at {geometry(panel)}, not centred {TOP} pixels below the top edge") from None


def main():
    binary, artefacts = sys.argv[1], sys.argv[2]
    with Run("window-manager", artefacts) as run:
        start_window_manager(run)
        program = run.add(Program("wm", run.work, binary))
        subprocess.run([sys.executable, os.path.join(HERE, "seed_state.py"), program.store_path,
                        json.dumps({"place": "top", "islandMode": "auto"})], check=True)
        program.start_program()
        # The grab itself, not the page's request for it: a key sent before the grab reaches no one.
        wait_for(120, "the panel to hold Ctrl+Alt+T",
                 lambda: "shortcut held: CommandOrControl+Alt+T -> main" in program.log())
        panel = None

        def shown_in_place():
            nonlocal panel
            panel = toggle_panel()
            must_be_in_place(panel, "shown")
            hide_panel()
            panel = toggle_panel()
            must_be_in_place(panel, "shown again")

        def larger_refused():
            size = geometry(panel)[2:]
            subprocess.run(["xdotool", "windowsize", panel, str(size[0] + 260), str(size[1] + 300)], check=True)
            # Whatever the window manager makes of the request, the program puts the panel back at
            # its size, however long a busy machine takes.
            try:
                wait_for(60, "the panel back at its size", lambda: geometry(panel)[2:] == size)
            except Failure:
                raise Failure(f"another client resized the panel from {size} to {geometry(panel)[2:]}") from None
            shoot(artefacts, "e2e-window-manager-top-panel.png")

        def states_refused():
            place = geometry(panel)
            for state in ("fullscreen", "maximized_vert,maximized_horz"):
                subprocess.run(["wmctrl", "-i", "-r", panel, "-b", f"add,{state}"], check=True)
                window_manager_caught_up()
                wait_for(60, f"the panel asked to be {state} to stay at {place}",
                         lambda: geometry(panel) == place and not re.search(r"FULLSCREEN|MAXIMIZED", net_wm_state(panel)))

        run.steps([
            ("the top panel comes up where it belongs, each time", shown_in_place),
            ("another client cannot resize the panel", larger_refused),
            ("the panel refuses to go fullscreen or maximised", states_refused),
        ])
        program.program.terminate()
        program.ended(60)


if __name__ == "__main__":
    main()
