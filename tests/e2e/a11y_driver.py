#!/usr/bin/python3
"""Reads the running program's pages through the accessibility bus of one desktop session, the way
assistive technology does: what they show (roles, names, texts) and where each control is on the
screen, so a test can check texts and click controls with the real pointer.

Runs as a child of the test with the session's AT_SPI_BUS_ADDRESS; it answers one JSON line on
standard output for each JSON line on standard input:

    {"op": "nodes"}    -> {"nodes": [{"role", "name", "text", "box": [x, y, w, h], "focused"}, ...]}

Only nodes that are showing are listed; "text" is the node's own text, if it has any; "focused"
tells the node that has the keyboard focus.
"""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

OBJECT_CHAR = "\ufffc"  # stands for a child element inside a node's text


def text_of(node):
    try:
        if "Text" not in node.get_interfaces():
            return ""
        n = node.get_character_count()
        return node.get_text(0, n).replace(OBJECT_CHAR, "").strip() if n > 0 else ""
    except Exception:
        return ""


def showing(node):
    try:
        return node.get_state_set().contains(Atspi.StateType.SHOWING)
    except Exception:
        return False


def focused(node):
    try:
        return node.get_state_set().contains(Atspi.StateType.FOCUSED)
    except Exception:
        return False


def walk(node, out, depth=0):
    if depth > 60:
        return
    try:
        role = node.get_role_name()
        name = node.get_name() or ""
        count = node.get_child_count()
    except Exception:
        return
    if showing(node):
        box = None
        try:
            e = node.get_extents(Atspi.CoordType.SCREEN)
            box = [e.x, e.y, e.width, e.height]
        except Exception:
            pass
        out.append({"role": role, "name": name, "text": text_of(node), "box": box, "focused": focused(node)})
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except Exception:
            continue
        if child is not None:
            walk(child, out, depth + 1)


def nodes():
    out = []
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None:
            continue
        # The pages change under us: read them afresh every time.
        app.clear_cache()
        walk(app, out)
    return out


def main():
    for line in sys.stdin:
        try:
            request = json.loads(line)
            if request.get("op") != "nodes":
                raise ValueError(f"unknown op {request.get('op')!r}")
            answer = {"nodes": nodes()}
        except Exception as e:  # the test reads the failure and decides
            answer = {"error": str(e)}
        sys.stdout.write(json.dumps(answer, ensure_ascii=False) + "\n")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
