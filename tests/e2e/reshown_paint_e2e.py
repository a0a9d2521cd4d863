"""A panel that a countdown's end shows again first shows what its page holds now, never the frame
it drew before it was hidden. The real program starts docked at the right edge with a countdown
running, whose clock the navigation shows; the panel is closed the way a window manager's close
button does, and the countdown ends while it is hidden, which takes the clock away and shows the
panel again. From the close until the panel has settled, the clock's place on the screen is read
every few milliseconds (XGetImage): each picture seen there is either of one colour (the desktop,
the window's own background) or the settled one, never the clock as it was. In both themes, with a
screenshot of each in ARTEFACTS.
    reshown_paint_e2e.py VINDLE_BINARY ARTEFACTS
"""

import json
import os
import re
import subprocess
import sys
import time

from first_paint_e2e import green_desktop, shoot_and_end
from program_harness import Failure, Program, Run, wait_for
from x11_windows import shown_panel, viewable

HERE = os.path.dirname(os.path.abspath(__file__))
# The navigation's row of the focus view, with the running clock in it.
CLOCK = re.compile(r"^Enfoque\s*\d{1,2}:\d{2}$")
AHEAD_MS = 40000
# WebKit's renderers, named as the variable that chooses them takes them: the one that hands the
# toolkit whole buffers keeps the last one it was given while the window is hidden.
RENDERERS = {"dmabuf": "0", "plain": "1"}
# Pixels of a picture that may differ from the settled one without it being another picture: the
# settled one's own noise (a caret, a hover).
NOISE = 8


def clock_box(program):
    """The screen box of the navigation's row with the running clock, once it shows."""
    def find():
        for n in program.nodes():
            if n["box"] and n["box"][2] > 0 and CLOCK.match((n["text"] or n["name"]).strip()):
                return n["box"]
        return None
    return wait_for(60, "the navigation's running clock", find)


def clock_ticking(screen, x, y, w, h):
    """A check that answers the picture at the clock's place once it has changed twice there.

    The page's nodes tell of the clock a moment before its frame reaches the screen: on a busy
    machine, or where the window grew to its place and stays covered in its background until the
    view holds a frame the page drew after the growth. The first pictures there can also be of
    the row before its clock was drawn. After two changes the clock has ticked on the screen at
    least once, so the picture is of the running clock."""
    pictures = []

    def check():
        picture = screen.area(x, y, w, h)
        if one_colour(picture):
            return None
        if not pictures or pictures[-1] != picture:
            pictures.append(picture)
        return picture if len(pictures) >= 3 else None
    return check


def one_colour(picture):
    return len(set(picture)) == 1


def differing(a, b):
    return sum(1 for p, q in zip(a, b) if p != q)


def reshown(run, binary, artefacts, screen, theme, renderer):
    program = run.add(Program(f"{theme}-{renderer}", run.work, binary))
    program.env["WEBKIT_DISABLE_DMABUF_RENDERER"] = RENDERERS[renderer]
    timers = [{"id": "tm1", "name": "Fideos", "total": AHEAD_MS, "endAt": {"in_ms": AHEAD_MS}, "left": None,
               "done": False}]
    subprocess.run([sys.executable, os.path.join(HERE, "seed_state.py"), program.store_path,
                    json.dumps({"theme": theme, "side": "right", "mode": "docked"}), json.dumps({"timers": timers})],
                   check=True)
    program.start_program()
    wait_for(60, "the panel's page painted", lambda: "panel-painted" in program.log())
    panel = wait_for(60, "the panel shown", shown_panel)
    x, y, w, h = clock_box(program)
    before = wait_for(60, f"the clock drawn at its place {x, y, w, h} and ticking", clock_ticking(screen, x, y, w, h))
    subprocess.run([sys.executable, os.path.join(HERE, "close_window.py"), str(panel)], check=True)
    wait_for(60, "the panel hidden by its close", lambda: not viewable(panel))

    pictures = []  # each picture seen at the clock's place, once per stretch
    settled_at = None
    until = time.monotonic() + AHEAD_MS / 1000 + 60
    # Until the timer's notice was raised and the panel shown, and a moment more to settle.
    while settled_at is None or time.monotonic() < settled_at + 3:
        if time.monotonic() > until:
            raise Failure("the countdown's end did not show the panel again within a minute of its end")
        picture = screen.area(x, y, w, h)
        if not pictures or pictures[-1] != picture:
            pictures.append(picture)
        if settled_at is None and "notice: ¡Fideos!" in program.log() and viewable(panel):
            settled_at = time.monotonic()
        time.sleep(0.002)
    settled = pictures[-1]
    print(f"{theme}, {renderer} renderer: pictures at the clock's place: " + ", ".join(
        "one colour" if one_colour(p) else f"{differing(p, before)} from before/{differing(p, settled)} from settled"
        for p in pictures))
    if differing(settled, before) <= NOISE:
        raise Failure("the clock still shows after its countdown ended")
    for i, picture in enumerate(pictures):
        if not one_colour(picture) and differing(picture, settled) > NOISE:
            stale = " (the clock as it was)" if differing(picture, before) <= NOISE else ""
            raise Failure(f"the {theme} panel ({renderer} renderer) showed an earlier picture{stale} at the clock's place when shown again: "
                          f"picture {i + 1} of {len(pictures)} differs from the settled one in "
                          f"{differing(picture, settled)} of {len(settled)} pixels")
    shoot_and_end(program, artefacts, f"e2e-reshown-paint-{theme}-{renderer}.png")


def main():
    binary, artefacts = sys.argv[1], sys.argv[2]
    with Run("reshown-paint", artefacts) as run:
        screen = green_desktop()
        run.steps([(f"the {theme} panel shown again shows its page as it is now ({renderer} renderer)",
                    lambda t=theme, r=renderer: reshown(run, binary, artefacts, screen, t, r))
                   for theme, renderer in (("dark", "dmabuf"), ("light", "dmabuf"), ("light", "plain"))])


if __name__ == "__main__":
    main()
