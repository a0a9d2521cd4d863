"""Quick capture's list picker chosen with the real pointer. Ctrl+Alt+N, a line typed, a click on the
list picker: the engine draws its open list as a window of its own, and the box stays shown under it;
a click on "Compras" chooses it and the box is still there with the text. The box then loses the
focus to the panel and hides; the next Ctrl+Alt+N shows the same text, and Enter files the task in
"Compras". The picker is not drawn as focused while the text field has the keyboard. In the light
and the dark theme; screenshots of the open list and of the box shown again
are kept in ARTEFACTS.
    quick_capture_picker_e2e.py VINDLE_BINARY ARTEFACTS
"""

import re
import subprocess
import sys

from program_harness import FIELDS, Failure, Run, shoot, wait_for
from quick_capture_focus_e2e import QUICK, box_hidden, start
from x11_windows import geometry, shown_panel, shown_titled

TEXT = "Probar selector"


def open_box():
    """Ctrl+Alt+N; answers the box's place on the screen."""
    subprocess.run(["xdotool", "key", "ctrl+alt+n"], check=True)
    return geometry(wait_for(60, "Ctrl+Alt+N to show quick capture", lambda: shown_titled(QUICK))[0])


def box_text(program, box):
    field = program.control(QUICK, roles=FIELDS, within=box)
    return field["text"] if field else None


def drawn_focused(picker):
    """Whether the picker's border is drawn in the focus colour (violet in both themes): the middle of
    its left edge, a pixel either side of where the page puts it."""
    x, y, _, h = picker["box"]
    shot = subprocess.run(["import", "-window", "root", "-crop", f"3x1+{x - 1}+{y + h // 2}", "-depth", "8", "txt:-"],
                          capture_output=True, text=True, check=True).stdout
    pixels = [tuple(int(v) for v in m) for m in re.findall(r"\((\d+),(\d+),(\d+)", shot)]
    return any(b > r + 40 and b > g + 60 for r, g, b in pixels)


def picker_keeps_the_box(program, theme, artefacts):
    box = open_box()
    wait_for(60, "the text field to take the keyboard", lambda: box_text(program, box) == "")
    subprocess.run(["xdotool", "type", "--delay", "40", TEXT], check=True)
    wait_for(60, "the typed text in the box", lambda: box_text(program, box) == TEXT)
    picker = wait_for(60, "the list picker", lambda: program.control("Lista", roles=("combo box",), within=box))
    if drawn_focused(picker):
        raise Failure("the list picker is drawn focused while the text field has the keyboard")
    program.click_node(picker)
    # The open list is drawn below the picker, outside the box.
    choice = wait_for(60, "the picker's open list", lambda: program.control("Compras", roles=("table cell",)))
    shoot(artefacts, f"e2e-quick-picker-open-{theme}.png")
    if not shown_titled(QUICK):
        raise Failure("the box hid when its own list picker opened")
    program.click_node(choice)
    wait_for(60, "the picker's list to close", lambda: not program.control("Compras", roles=("table cell",)))
    if not shown_titled(QUICK) or box_text(program, box) != TEXT:
        raise Failure(f"after choosing a list the box shows {box_text(program, box)!r} (shown: {bool(shown_titled(QUICK))})")
    wait_for(5, "the keyboard back in the text field, the picker no longer drawn focused", lambda: not drawn_focused(picker))

    # Losing the focus hides the box; what was typed and chosen waits for the next opening.
    subprocess.run(["xdotool", "windowfocus", "--sync", shown_panel()], check=True)
    wait_for(60, "the box to hide once the panel has the focus", box_hidden)
    box = open_box()
    wait_for(60, "the draft in the box shown again", lambda: box_text(program, box) == TEXT)
    if drawn_focused(picker):
        raise Failure("the box shown again draws its list picker focused")
    shoot(artefacts, f"e2e-quick-picker-draft-{theme}.png")
    subprocess.run(["xdotool", "key", "Return"], check=True)
    program.wait_state(f"{TEXT!r} filed in Compras",
                       lambda s: any(i["title"] == TEXT and i["listId"] == "l2" for i in s["data"]["items"].values()),
                       seconds=15)


def main():
    binary, artefacts = sys.argv[1], sys.argv[2]
    with Run("quick-picker", artefacts) as run:
        def flow(theme):
            program = start(run, binary, theme)  # the seeded program, its shortcuts and quick page ready
            picker_keeps_the_box(program, theme, artefacts)
            program.program.terminate()
            program.ended(15)

        run.steps([
            ("light: the list chosen with the pointer keeps the box, and its draft comes back", lambda: flow("light")),
            ("dark: the same", lambda: flow("dark")),
        ])


if __name__ == "__main__":
    main()
