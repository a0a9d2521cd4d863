"""The real program's panel shows its theme's colour, not the web view's white nor an empty
window's black: from the moment its window shows on the screen (a green desktop, so the window's
first pixels stand out) until its page has painted, the window where it first shows (centred,
before the page places it) never shows white or black; where it then grows to, the panel's place,
a point of the panel's plain surface never shows white or black, a column down the panel's place
shows no stretch of black, and where the light page's glass lets the window's own background
through (no compositor), that point ends in the light surface itself. Read from the screen every few milliseconds
(XGetImage), in the light and the dark theme, with a screenshot of each window as it first shows
and of each panel in ARTEFACTS.
    first_paint_e2e.py VINDLE_BINARY ARTEFACTS
"""

import ctypes
import json
import os
import subprocess
import sys
import time

from program_harness import Failure, Program, Run, shoot, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
SCREEN = (2560, 1440)  # scripts/with-session.sh
DESKTOP = (0, 255, 0)
# A point of the navigation column's empty stretch in a panel docked at the right edge: its plain
# surface whatever the page shows.
POINT = (SCREEN[0] - 100, SCREEN[1] - 400)
# The middle of the window as it first shows, centred on the screen at its first size, before the
# page asks for its place.
CENTRE = (SCREEN[0] // 2, SCREEN[1] // 2)
# What an empty window shows: the web view's white, or black where nothing drew at all.
EMPTY = {(255, 255, 255): "white", (0, 0, 0): "black"}
# A column down the panel's place, from the screen's top to its bottom, through the point read: the
# part of a window just grown that nothing has drawn yet shows as a stretch of black there. The
# page draws no black that tall in that column.
COLUMN = (POINT[0], 0, 1, SCREEN[1])
BLACK_STRETCH = 8
# The surface the light page's glass, of the same tone, gives over the window's background; the
# dark page paints its own there.
SURFACES = {"light": (250, 249, 253), "dark": None}
NEAR = 1  # rounding


class Screen:
    """Reads single pixels of the root window, contents of the windows on it included."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.c_void_p
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                       ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XGetPixel.restype = ctypes.c_ulong
        self.x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        self.x11.XFree.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise Failure("cannot open the display")
        self.root = self.x11.XDefaultRootWindow(self.display)

    def pixel(self, x, y):
        image = self.x11.XGetImage(self.display, self.root, x, y, 1, 1, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            raise Failure("cannot read the screen")
        value = self.x11.XGetPixel(image, 0, 0)
        # The image's one pixel of data stays; XDestroyImage is a macro this side of the library.
        self.x11.XFree(image)
        return (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF

    def area(self, x, y, width, height):
        """The colours of a rectangle of the screen as 0xRRGGBB values, row by row, in one tuple."""
        image = self.x11.XGetImage(self.display, self.root, x, y, width, height, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            raise Failure("cannot read the screen")
        # The XImage's fields: data at 16, bytes_per_line at 44, bits_per_pixel at 48 (LP64).
        data = ctypes.c_void_p.from_address(image + 16).value
        stride = ctypes.c_int.from_address(image + 44).value
        depth = ctypes.c_int.from_address(image + 48).value
        if depth != 32:
            raise Failure(f"the screen's images have {depth} bits a pixel, not 32")
        raw = ctypes.string_at(data, stride * height)
        values = tuple(int.from_bytes(raw[j * stride + 4 * i:j * stride + 4 * i + 3], "little")
                       for j in range(height) for i in range(width))
        self.x11.XFree(data)
        self.x11.XFree(image)
        return values


def black_stretch(column):
    """(first row, length) of the longest run of black in a column's colours, or None when no run
    is BLACK_STRETCH long."""
    best = None
    start = None
    for row, value in enumerate(column + (1,)):
        if value == 0 and start is None:
            start = row
        elif value != 0 and start is not None:
            if row - start >= BLACK_STRETCH and (best is None or row - start > best[1]):
                best = (start, row - start)
            start = None
    return best


def near(colour, surface):
    return all(abs(a - b) <= NEAR for a, b in zip(colour, surface))


def first_paint(run, binary, artefacts, screen, theme):
    program = run.add(Program(theme, run.work, binary))
    subprocess.run([sys.executable, os.path.join(HERE, "seed_state.py"), program.store_path,
                    json.dumps({"theme": theme, "side": "right", "mode": "docked"})], check=True)
    for point in (POINT, CENTRE):
        if screen.pixel(*point) != DESKTOP:
            raise Failure(f"the desktop at {point} is not bare before the program starts")
    program.start_program()
    seen = {POINT: [], CENTRE: []}  # the colours at each point in order, each once per stretch
    painted_at = None
    shot = False
    until = time.monotonic() + 120
    # Until the page has said it painted, and its panel has shown at the point read, unchanged for
    # a second: its frame has reached the screen, however long a busy machine takes.
    steady_since = None
    while painted_at is None or steady_since is None or time.monotonic() < steady_since + 1:
        if time.monotonic() > until:
            raise Failure(f"the panel did not paint within two minutes; colours seen: {seen}")
        before = seen[POINT][-1] if seen[POINT] else None
        for point, colours in seen.items():
            colour = screen.pixel(*point)
            if not colours or colours[-1] != colour:
                colours.append(colour)
        if not shot and any(c[-1] != DESKTOP for c in seen.values()):
            shoot(artefacts, f"e2e-first-paint-{theme}-map.png")  # the window as it first shows
            shot = True
        stretch = black_stretch(screen.area(*COLUMN))
        if stretch is not None:
            shoot(artefacts, f"e2e-first-paint-{theme}-black.png")
            raise Failure(f"the {theme} window showed black in the panel's place, {stretch[1]} rows from "
                          f"({COLUMN[0]}, {stretch[0]}) down, before its page painted "
                          f"(colours at {POINT} in order: {seen[POINT]})")
        if painted_at is None and "panel-painted" in program.log():
            painted_at = time.monotonic()
        if seen[POINT][-1] == DESKTOP or seen[POINT][-1] != before:
            steady_since = None
        elif steady_since is None and painted_at is not None:
            steady_since = time.monotonic()
        time.sleep(0.002)
    shown = {point: [c for c in colours if c != DESKTOP] for point, colours in seen.items()}
    if not shown[CENTRE] and not shown[POINT]:
        raise Failure("the window never showed at the points read")
    # Neither colour of an empty window, where the window first shows nor where it grows to.
    for point in (CENTRE, POINT):
        for colour, name in EMPTY.items():
            if colour in shown[point]:
                raise Failure(f"the {theme} window showed {name} at {point} before its page painted "
                              f"(colours in order: {shown[point]})")
    if not shown[POINT]:
        raise Failure("the panel never showed at the point read")
    shown = shown[POINT]
    if SURFACES[theme] and not near(shown[-1], SURFACES[theme]):
        raise Failure(f"the {theme} panel's plain surface is {shown[-1]}, not {SURFACES[theme]} "
                      f"(colours in order: {shown})")
    shoot_and_end(program, artefacts, f"e2e-first-paint-{theme}.png")


def green_desktop():
    """A reader of the screen, with the desktop painted green so that a window's pixels stand out."""
    # Connected first: a server that resets when its last client leaves would forget the colour.
    screen = Screen()
    subprocess.run(["xsetroot", "-solid", "#%02x%02x%02x" % DESKTOP], check=True)
    return screen


def shoot_and_end(program, artefacts, name):
    """Keeps a screenshot called `name`, then ends the program."""
    shoot(artefacts, name)
    program.program.terminate()
    program.ended(10)


def main():
    binary, artefacts = sys.argv[1], sys.argv[2]
    with Run("first-paint", artefacts) as run:
        screen = green_desktop()
        wait_for(5, "the desktop painted green", lambda: screen.pixel(*POINT) == screen.pixel(*CENTRE) == DESKTOP)
        run.steps([(f"the {theme} panel comes up in its colour", lambda t=theme: first_paint(run, binary, artefacts,
                                                                                            screen, t))
                   for theme in ("dark", "light")])


if __name__ == "__main__":
    main()
