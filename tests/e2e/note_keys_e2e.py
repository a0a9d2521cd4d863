"""A note's body types what its title field types for the same real X key events: the same keys,
sent with the keyboard of the X display under the Spanish and then the US layout, go into the title
field (the web view's own editing of a text field) and into the body (the editor's typing), and
the settings file must hold the same typed text in both. Alt and Ctrl+Alt combinations are
shortcuts and type nothing; AltGr types the layout's third-level characters, a dead key composes
with the vowel after it, and a character beyond U+FFFF arrives whole.
    note_keys_e2e.py VINDLE_BINARY ARTEFACTS
"""

import re
import subprocess
import sys

from note_typing_e2e import PARAGRAPHS, key, seeded_state, stored_note
from program_harness import FIELDS, Failure, Program, Run, click_at, shoot, wait_for

TITLE = "Título de la nota"
# Per layout: the keys (xdotool key arguments), and what a text field types.
LAYOUTS = [
    ("es", ["a", "shift+a", "alt+f", "ISO_Level3_Shift+2", "ctrl+alt+z", "ISO_Level3_Shift+e", "dead_acute", "a",
            "alt+shift+d", "U1F600", "n"], "aA@€á😀n"),
    ("us", ["b", "alt+f", "shift+c", "ctrl+alt+z", "alt+d", "d"], "bCd"),
]


def press(keys):
    for k in keys:
        subprocess.run(["xdotool", "key", "--delay", "60", k], check=True)


def bind_spare_keys(keys):
    """Gives each Unicode keysym among the keys ("U1F600") a keycode of its own that no layout
    uses, for as long as the layout holds.
    (xdotool would map one for the key and take it back at once, and a client that reads the
    changed map only when the key arrives, on a busy machine after it was taken back, finds nothing
    there.)"""
    table = subprocess.run(["xmodmap", "-pke"], capture_output=True, text=True, check=True).stdout
    spare = [int(line.split()[1]) for line in table.splitlines() if line.partition("=")[2].strip() == ""]
    keysyms = sorted({k for k in keys if re.fullmatch(r"U[0-9A-F]{4,6}", k)})
    for keycode, keysym in zip(reversed(spare), keysyms):
        subprocess.run(["xmodmap", "-e", f"keycode {keycode} = {keysym}"], check=True)


def layout_now():
    query = subprocess.run(["setxkbmap", "-query"], capture_output=True, text=True, check=True).stdout
    return next(line.split()[1] for line in query.splitlines() if line.startswith("layout:"))


def autorepeat_now():
    query = subprocess.run(["xset", "q"], capture_output=True, text=True, check=True).stdout
    return "on" if "auto repeat:  on" in query else "off"


def main():
    binary, artefacts = sys.argv[1], sys.argv[2]
    # The display is shared with the tests after this one: its layout and key repeat are given
    # back, whatever happens.
    before = layout_now(), autorepeat_now()
    # xdotool lets go of a chord's modifiers before its key; on a busy machine the gap can outlast
    # the repeat delay, and the key repeats unmodified ("shift+c" typing "Ccc"). The keys here are
    # taps, so nothing is lost by not repeating them.
    subprocess.run(["xset", "r", "off"], check=True)
    try:
        typing_test(binary, artefacts)
    finally:
        subprocess.run(["setxkbmap", before[0]], check=True)
        subprocess.run(["xset", "r", before[1]], check=True)


def typing_test(binary, artefacts):
    with Run("note-keys", artefacts) as run:
        program = run.add(Program("keys", run.work, binary))
        program.start_program(seeded_state())
        typed = {"title": "Plan", "html": PARAGRAPHS[-1]}

        def open_from_navigation():
            def pinned_row():
                return next((n for n in program.nodes() if n["role"] not in FIELDS and "Plan" in (n["name"], n["text"])
                             and n["box"] and n["box"][2] > 0), None)
            program.click_node(wait_for(120, "the pinned note in the navigation", pinned_row))
            wait_for(60, "the note's title field", lambda: program.control(TITLE, roles=FIELDS))

        def focus_title():
            field = wait_for(60, "the note's title field", lambda: program.control(TITLE, roles=FIELDS))
            click_at(field["box"][0] + field["box"][2] - 20, field["box"][1] + field["box"][3] // 2)
            wait_for(60, "the title field to take the keyboard", lambda: (program.focused() or {}).get("name") == TITLE)
            key("End")

        def focus_body():
            def body():
                return next((n for n in program.nodes() if n["role"] in FIELDS and n["text"].startswith(PARAGRAPHS[0])
                             and n["box"] and n["box"][2] > 0), None)
            field = wait_for(60, "the note's body", body)
            click_at(field["box"][0] + 20, field["box"][1] + field["box"][3] // 2)
            wait_for(60, "the note's body to take the keyboard", lambda: (body() or {}).get("focused"))
            key("ctrl+End")

        def body_ending():
            html = (stored_note(program) or {}).get("html", "")
            return html[html.rfind("<p>") + 3:-len("</p>")] if html.endswith("</p>") else html

        def layout_typed(layout, keys, text):
            def step():
                subprocess.run(["setxkbmap", layout], check=True)
                bind_spare_keys(keys)
                focus_title()
                press(keys)
                typed["title"] += text
                try:
                    wait_for(60, "the title saved", lambda: (stored_note(program) or {}).get("title") == typed["title"])
                except Failure:
                    raise Failure(f"the title field typed {(stored_note(program) or {}).get('title')!r}, "
                                  f"not {typed['title']!r}") from None
                focus_body()
                press(keys)
                typed["html"] += text
                try:
                    wait_for(60, "the body saved", lambda: body_ending() == typed["html"])
                except Failure:
                    raise Failure(f"the body typed {body_ending()!r} where the title field typed {typed['html']!r}") from None
            return step

        run.steps([("the pinned note opens", open_from_navigation)]
                  + [(f"the {layout} layout's keys type the same text in the title field and in the body", layout_typed(layout, keys, text))
                     for layout, keys, text in LAYOUTS])
        shoot(artefacts, "e2e-note-keys.png")
        if not program.running():
            raise Failure("the program ended")
        program.program.terminate()
        program.ended(60)


if __name__ == "__main__":
    main()
