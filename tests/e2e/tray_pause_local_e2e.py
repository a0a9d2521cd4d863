"""The tray's "Pausar o reanudar sincronización" for a user without an account: the real program of
a local-only user under trayer (its XEmbed icon), the menu opened with a right click of the real
pointer and the row chosen with it. The first choice pauses (the notice "Sincronización en pausa"),
the second resumes (the notice "Sincronización reanudada"). A screenshot of each notice is kept in
ARTEFACTS.
    tray_pause_local_e2e.py VINDLE_BINARY ARTEFACTS
"""

import json
import os
import subprocess
import sys

from program_harness import Program, Run, shoot, start, wait_for
from x11_windows import geometry, shown_panel, window_tree

HERE = os.path.dirname(os.path.abspath(__file__))
ROW = "Pausar o reanudar sincronización"
PAUSED = "Sincronización en pausa"
RESUMED = "Sincronización reanudada"


def xembed_icon():
    """Our XEmbed icon's window once trayer shows it (its class is "vindle" "vindle")."""
    for line in window_tree().splitlines():
        if '"Vindle": ("vindle" "vindle")' in line:
            wid = line.split()[0]
            if "IsViewable" in subprocess.run(["xwininfo", "-id", wid], capture_output=True, text=True).stdout:
                return wid
    return None


def choose_row(program, icon):
    x, y, w, h = geometry(icon)
    # A right click opens the menu (a left click would toggle the panel).
    subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "3"], check=True)
    program.click(ROW, roles=("menu item",))


def main():
    binary, artefacts = sys.argv[1], sys.argv[2]
    with Run("tray-pause-local", artefacts) as run:
        # On the left: the panel docks on the right and would cover the icon.
        start("trayer", ["trayer", "--edge", "top", "--align", "left", "--widthtype", "pixel", "--width", "200",
                         "--height", "32"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        program = run.add(Program("local", run.work, binary))
        subprocess.run([sys.executable, os.path.join(HERE, "seed_state.py"), program.store_path,
                        json.dumps({"side": "right", "mode": "docked"})], check=True)
        program.start_program()
        icon = None

        def ready():
            nonlocal icon
            wait_for(120, "the panel", shown_panel)
            program.wait_text("Nubes vinculadas")
            icon = wait_for(60, "the tray icon in trayer", xembed_icon)

        def pause():
            choose_row(program, icon)
            program.wait_text(PAUSED, seconds=60)
            shoot(artefacts, "e2e-tray-pause-local-paused.png")

        def resume():
            choose_row(program, icon)
            program.wait_text(RESUMED, seconds=60)
            shoot(artefacts, "e2e-tray-pause-local-resumed.png")

        run.steps([
            ("the program of a local-only user and its tray icon", ready),
            ("the tray row pauses, with its notice", pause),
            ("the tray row resumes, with its notice", resume),
        ])
        program.program.terminate()
        program.ended(10)


if __name__ == "__main__":
    main()
