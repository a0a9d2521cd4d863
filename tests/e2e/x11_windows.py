"""Our top-level windows on the X display, read with xwininfo: found by title, their map state and
geometry, and their place in the stacking order. Used by the display tests written in Python."""

import ctypes
import re
import subprocess
import time


def window_tree():
    """The display's window tree as `xwininfo -root -tree` prints it. A window that goes away while
    xwininfo walks the tree makes it fail, so the walk is tried again a few times."""
    for _ in range(20):
        done = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True)
        if done.returncode == 0:
            return done.stdout
        time.sleep(0.05)
    raise RuntimeError(f"xwininfo could not read the window tree: {done.stderr.strip()}")


def top_levels():
    """(id, title) of our windows, from the top of the stacking order down when no window manager
    puts them in frames of its own."""
    out = window_tree()
    return re.findall(r'^\s+(0x[0-9a-f]+) "(.*?)": \("vindle" "Vindle"\)', out, re.M)


def windows_titled(title):
    return [w for w, t in top_levels() if t == title]


def info(window):
    return subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True, check=True).stdout


def viewable(window):
    return "Map State: IsViewable" in info(window)


def geometry(window):
    """(x, y, width, height) of a window."""
    text = info(window)
    value = lambda key: int(re.search(rf"{key}:\s+(-?\d+)", text).group(1))  # noqa: E731
    return value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height")


def shown_titled(title):
    """The mapped windows called `title`."""
    return [w for w in windows_titled(title) if viewable(w)]


def stacking():
    """Our windows' ids from the top of the stacking order down: as a window manager keeps it
    (_NET_CLIENT_LIST_STACKING, its frames being the root's children), else as the root's children
    stand."""
    out = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], capture_output=True, text=True).stdout
    if "window id" in out:
        return [f"0x{int(w, 16):x}" for w in reversed(re.findall(r"0x[0-9a-f]+", out))]
    return [w for w, _ in top_levels()]


def above(upper, lower):
    """Whether `upper` lies above `lower` in the stacking order."""
    order = stacking()
    return upper in order and lower in order and order.index(upper) < order.index(lower)


def skips_taskbar(window):
    out = subprocess.run(["xprop", "-id", window, "_NET_WM_STATE"], capture_output=True, text=True).stdout
    return "_NET_WM_STATE_SKIP_TASKBAR" in out


def shown_panel():
    """The mapped panel: of our windows titled "Vindle", the one on the taskbar."""
    return next((w for w in shown_titled("Vindle") if not skips_taskbar(w)), None)


def shown_island():
    """The mapped island: the popup shares its title and its place off the taskbar, so this is only
    sound while no popup is open."""
    return next((w for w in shown_titled("Vindle") if skips_taskbar(w)), None)


def has_focus(window):
    """The X server gives the keyboard to `window` (an id as xwininfo writes it)."""
    focus = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True).stdout.strip()
    return focus.isdigit() and int(focus) == int(window, 16)


def focused_titled(title):
    """The mapped window called `title` that holds the keyboard, if one does."""
    return next((w for w in shown_titled(title) if has_focus(w)), None)


def window_under_pointer(x, y):
    """Moves the real pointer to (x, y) and answers the top-level window (an id as xwininfo writes
    it, or None over the bare desktop) that the X server gives the pointer to there: a window's
    input shape lets the pointer through to what lies below."""
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y)], check=True)
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XQueryPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        raise RuntimeError("cannot open the display")
    try:
        root, child = ctypes.c_ulong(), ctypes.c_ulong()
        ints = [ctypes.c_int() for _ in range(4)]
        mask = ctypes.c_uint()
        x11.XQueryPointer(display, x11.XDefaultRootWindow(display), ctypes.byref(root), ctypes.byref(child),
                          *[ctypes.byref(i) for i in ints], ctypes.byref(mask))
        return f"0x{child.value:x}" if child.value else None
    finally:
        x11.XCloseDisplay(display)
