"""A keystroke in the panel's text fields repaints the field, not the panel. Keys typed through the
X display's keyboard into Today's quick add and a list's add field (holding text already) change
the screen only within the field's row, and keys typed into a note's body only within the detail
pane: the navigation beside it is not drawn again. The screen's damage is read through the X DAMAGE extension while the
keys are typed, with the mascot still so that nothing else draws. A minute's tick of the clocks on
screen may fall into a round, so a field passes when one of three rounds stays inside.
    typing_repaint_e2e.py VINDLE_BINARY SCREEN_DAMAGE ARTEFACTS
"""

import datetime
import subprocess
import sys
import time

from program_harness import Failure, Program, Run, click_at, wait_for

KEYS = 5
ROUNDS = 3
now = int(time.time() * 1000)


def state():
    today = datetime.date.today().isoformat()
    lists = {f"l{i}": {"id": f"l{i}", "name": f"Lista {i}", "type": "tareas", "icon": "listTodo", "color": "violeta",
                       "folderId": None, "order": i, "updatedAt": now} for i in range(3)}
    items = {f"i{i}": {"id": f"i{i}", "listId": f"l{i % 3}", "title": f"Elemento {i}", "done": False, "status": "todo",
                       "due": today if i % 2 else None, "time": "", "prio": 0, "desc": "", "subs": [], "files": [],
                       "amount": None, "client": "", "kind": "out", "cat": "", "meal": "", "repeat": "", "log": [],
                       "link": "", "people": 0, "remind": "none", "device": "win", "createdAt": now, "updatedAt": now}
             for i in range(12)}
    body = "".join(f"<p>Párrafo {i} de la nota.</p>" for i in range(1, 4))
    note = {"id": "n1", "title": "Nota de prueba", "html": body, "pinned": True, "listId": None, "files": [],
            "device": "win", "createdAt": now, "updatedAt": now}
    return {"data": {"folders": {}, "lists": lists, "items": items, "notes": {"n1": note}},
            "settings": {"place": "side", "side": "right", "autostart": False, "mascotAnim": False},
            "account": None, "stage": "app", "localOnly": True, "collapsed": False, "listMode": {}, "timers": [],
            "focusLog": {}}


def grown(box, margin):
    x, y, w, h = box
    return x - margin, y - margin, w + 2 * margin, h + 2 * margin


def inside(rect, area):
    x, y, w, h = rect
    ax, ay, aw, ah = area
    return ax <= x and ay <= y and x + w <= ax + aw and y + h <= ay + ah


def key(name):
    subprocess.run(["xdotool", "key", name], check=True)


def damage_while_typing(watcher, point):
    """Clicks at `point` and types a first key, then KEYS more; answers the rectangles drawn while
    those were typed. The first key of an empty field is left out: it hides the placeholder, which
    WebKit lays out from the window down when the field was emptied by a key before."""
    # Typed at a person's pace: what is measured is what one keystroke repaints.
    click_at(*point)
    time.sleep(0.4)
    key("x")
    time.sleep(0.4)
    reader = subprocess.Popen([watcher], stdout=subprocess.PIPE, text=True)
    if reader.stdout.readline().strip() != "ready":
        raise Failure("the damage reader did not start")
    for k in range(KEYS):
        key("a" if k % 2 == 0 else "s")
        time.sleep(0.25)
    reader.terminate()
    out = reader.communicate()[0]
    for _ in range(KEYS + 1):
        key("BackSpace")
    time.sleep(0.5)
    return [tuple(map(int, line.split())) for line in out.splitlines() if line.strip()]


def check_field(watcher, name, point, area):
    """Passes when one of ROUNDS rounds of typing at `point` draws only inside `area`."""
    outside = []
    for _ in range(ROUNDS):
        rects = damage_while_typing(watcher, point)
        if not rects:
            raise Failure(f"typing into {name} changed nothing on the screen")
        outside = [r for r in rects if not inside(r, area)]
        if not outside:
            return
    raise Failure(f"typing into {name} repainted {outside[:4]} beyond {area}")


def main(binary, watcher, artefacts):
    with Run("typing-repaint", artefacts) as run:
        p = run.add(Program("a", run.work, binary))
        p.start_program(state())
        wait_for(60, "the panel page", lambda: "page ready: main" in p.log(), interval=0.5)

        def field(name):
            return wait_for(30, f"the field {name!r}", lambda: p.control(name, roles=("entry", "text")))

        def centre(box):
            x, y, w, h = box
            return x + w // 2, y + h // 2

        def quick_add():
            box = field("Agregar algo para hoy")["box"]
            check_field(watcher, "Today's quick add", centre(box), grown(box, 8))

        def list_add():
            p.click("Lista 0", prefix=True)
            box = field("Agregar tarea")["box"]
            check_field(watcher, "a list's add field", centre(box), grown(box, 8))

        def note_body():
            p.click("Nota de prueba", prefix=True)
            title = field("Título de la nota")["box"]
            def last_paragraph():
                holding = [n for n in p.nodes() if "Párrafo 3" in (n["text"] or "") and n["box"] and n["box"][2] > 0]
                return min(holding, key=lambda n: n["box"][2] * n["box"][3]) if holding else None
            para = wait_for(30, "the note's last paragraph", last_paragraph)
            x, y, w, h = para["box"]
            # The detail pane: the title's width and a little more, the whole height.
            pane = (title[0] - 24, 0, title[2] + 48, 100_000)
            check_field(watcher, "a note's body", (x + w - 4, y + h // 2), pane)

        run.steps([
            ("Today's quick add repaints its row", quick_add),
            ("a list's add field repaints its row", list_add),
            ("a note's body repaints within the detail pane", note_body),
        ])


if __name__ == "__main__":
    main(*sys.argv[1:4])
