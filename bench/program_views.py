"""Input-to-paint figures of the real program under Xvfb, each against a reference measured in the
same run, interleaved: an X input is sent through XTest and a region of the screen is polled until
its pixels change (bench/input_to_paint.c), so every figure is what a person would see, from the
key or click reaching the display server to the new pixels, however the pages draw.

    program_views.py typing BINARY POLLER   keystroke to paint in the panel's fields (Today's quick
                                           add, a list's add field, the palette, a note's title
                                           and body) against the capture box, 100 and 10,000 items
    program_views.py lists BINARY POLLER    opening a 2,000-item list against a 50-item one (list and
                                           board), and the palette (Ctrl+K) with 10,000 items
                                           against 100

Prints min / median / max of every figure and the ratios.
"""
import datetime
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from program_harness import Failure, Program, Run, click_at, wait_for  # noqa: E402

ROUNDS = int(os.environ.get("BENCH_ROUNDS", "4"))
KEYS = int(os.environ.get("BENCH_KEYS", "5"))
TYPES = ["tareas", "reuniones", "rutinas", "trabajos", "cobros", "personalizada", "recordatorios", "economia"]
now = int(time.time() * 1000)
today = datetime.date.today()


def lst(i, name, type_="tareas"):
    return {"id": f"l{i}", "name": name, "type": type_, "icon": "listTodo", "color": "violeta",
            "folderId": None, "order": i, "updatedAt": now}


def item(i, list_id, title):
    due = (today + datetime.timedelta(days=(i % 60) - 30)).isoformat() if i % 3 else None
    return {"id": f"i{i}", "listId": list_id, "title": title, "done": i % 4 == 0,
            "status": "done" if i % 4 == 0 else ("doing" if i % 7 == 3 else "todo"), "due": due,
            "time": "", "prio": i % 3, "desc": "", "subs": [], "files": [], "amount": None, "client": "",
            "kind": "out", "cat": "", "meal": "", "repeat": "", "log": [], "link": "", "people": 0,
            "remind": "none", "device": "win", "createdAt": now, "updatedAt": now - i}


def state(lists, items, list_mode=None):
    body = "".join(f"<p>Párrafo {i} de la nota, con algo de texto.</p>" for i in range(1, 6))
    note = {"id": "n1", "title": "Nota de prueba", "html": body, "pinned": True, "listId": None, "files": [],
            "device": "win", "createdAt": now, "updatedAt": now}
    return {
        "data": {"folders": {}, "lists": {l["id"]: l for l in lists}, "items": {it["id"]: it for it in items},
                 "notes": {"n1": note}},
        "settings": {"place": "side", "side": "right", "autostart": False, "mascotAnim": os.environ.get("BENCH_STILL") != "1"},
        "account": None, "stage": "app", "localOnly": True, "collapsed": False,
        "listMode": list_mode or {}, "timers": [], "focusLog": {},
    }


def document(count):
    """`count` items over twenty lists of every type; the first list is a tareas list."""
    lists = [lst(i, f"Lista {i}", TYPES[i % len(TYPES)]) for i in range(20)]
    items = [item(i, lists[i % 20]["id"], f"Elemento {i}") for i in range(count)]
    return state(lists, items)


def lists_document(mode):
    """A 2,000-item list and a 50-item one (both tareas lists) and 50 items elsewhere."""
    lists = [lst(0, "Grande"), lst(1, "Chica"), lst(2, "Otra")]
    items = ([item(i, "l0", f"Grande {i}") for i in range(2000)] + [item(2000 + i, "l1", f"Chica {i}") for i in range(50)]
             + [item(2050 + i, "l2", f"Otra {i}") for i in range(50)])
    return state(lists, items, {"l0": mode, "l1": mode})


class Bench:
    def __init__(self, run, binary, poller, name, doc):
        self.poller = poller
        self.p = run.add(Program(name, run.work, binary))
        self.p.start_program(doc)
        wait_for(60, "the panel page", lambda: "page ready: main" in self.p.log(), interval=0.5)
        self.p.wait_text("Hoy", 60)
        time.sleep(3)

    def node(self, name, roles=("entry", "text"), prefix=False, seconds=20):
        return wait_for(seconds, f"{self.p.name} shows {name!r}", lambda: self.p.control(name, roles=roles, prefix=prefix))

    def capture_box(self):
        """Opens the capture box with its system-wide shortcut (again when a press was lost)."""
        for _ in range(4):
            key("ctrl+alt+n")
            try:
                return self.node("Captura rápida", seconds=6)
            except Failure:
                continue
        return self.node("Captura rápida", seconds=6)

    def smallest_holding(self, needle, seconds=20):
        """The smallest showing node whose text holds `needle` (a paragraph of the note's body)."""
        def find():
            found = [n for n in self.p.nodes() if needle in (n["text"] or "") and n["box"] and n["box"][2] > 0]
            return min(found, key=lambda n: n["box"][2] * n["box"][3]) if found else None
        return wait_for(seconds, f"{self.p.name} shows {needle!r}", find)

    def open_view(self, row, shown, roles=("entry", "text")):
        """Clicks the navigation's row unless the view it opens (which shows `shown`) is open: a
        second click on a row closes its view."""
        if not self.p.control(shown, roles=roles, prefix=True):
            self.p.click(row, prefix=True)
        return self.node(shown, roles=roles, prefix=True)

    def measure(self, box, how, *args, timeout=3000):
        x, y, w, h = box
        out = subprocess.run([self.poller, str(x), str(y), str(w), str(h), how, *map(str, args), str(timeout)],
                             capture_output=True, text=True, check=True).stdout.strip()
        return None if out == "none" else float(out)

    def type_into(self, box, samples, click=None):
        """Clicks into the field (or at `click`), then measures KEYS keystrokes at its box."""
        x, y, w, h = box
        click_at(*(click or (x + w // 2, y + h // 2)))
        time.sleep(0.4)
        for k in range(KEYS):
            t = self.measure(box, "key", "a" if k % 2 == 0 else "s")
            if t is not None:
                samples.append(t)
            time.sleep(0.12)
        for _ in range(KEYS):
            subprocess.run(["xdotool", "key", "BackSpace"], check=True)
        time.sleep(0.3)


def screen_size():
    out = subprocess.run(["xdpyinfo"], capture_output=True, text=True).stdout
    dims = next(l for l in out.splitlines() if "dimensions:" in l).split()[1]
    w, h = dims.split("x")
    return int(w), int(h)


def key(combo):
    subprocess.run(["xdotool", "key", combo], check=True)


def summary(xs):
    if not xs:
        return "no samples", 0
    m = statistics.median(xs)
    return f"min {min(xs):6.1f}  median {m:6.1f}  max {max(xs):6.1f} ms  (n={len(xs)})", m


def typing(binary, poller):
    fields = ["capture box", "quick add (Today)", "list add field", "palette", "note title", "note body"]
    results = {}
    with Run("bench-typing", "/tmp") as run:
        for count in (100, 10000):
            b = Bench(run, binary, poller, f"t{count}", document(count))
            s = {f: [] for f in fields}
            for _ in range(ROUNDS):
                for f in fields[1:]:
                    # The capture box, interleaved with every panel field.
                    b.type_into(b.capture_box()["box"], s["capture box"])
                    key("Escape")
                    time.sleep(0.5)
                    if f == "quick add (Today)":
                        field = b.open_view("Hoy", "Agregar algo para hoy")
                        time.sleep(0.8)
                        b.type_into(field["box"], s[f])
                    elif f == "list add field":
                        field = b.open_view("Lista 0", "Agregar tarea")
                        time.sleep(0.8)
                        b.type_into(field["box"], s[f])
                    elif f == "palette":
                        # The panel takes the keyboard back from the capture box with a click.
                        x, y, w, h = b.open_view("Hoy", "Agregar algo para hoy")["box"]
                        click_at(x + w // 2, y + h // 2)
                        time.sleep(0.3)
                        key("ctrl+k")
                        b.type_into(b.node("Buscar")["box"], s[f])
                        key("Escape")
                        time.sleep(0.5)
                    elif f == "note title":
                        field = b.open_view("Nota de prueba", "Título de la nota")
                        time.sleep(0.8)
                        b.type_into(field["box"], s[f])
                    elif f == "note body":
                        x, y, w, h = b.smallest_holding("Párrafo 5")["box"]
                        b.type_into([x, y - 2, w, h + 4], s[f], click=(x + w - 4, y + h // 2))
            results[count] = s
            b.p.program.terminate()
            b.p.program.wait(10)
    print(f"keystroke to paint (XTest key, screen polled), {ROUNDS} rounds x {KEYS} keys, interleaved")
    for count, s in results.items():
        print(f"  {count:,} items")
        _, ref = summary(s["capture box"])
        for f in fields:
            text, m = summary(s[f])
            ratio = "" if f == "capture box" or not ref else f"   {m / ref:.2f}x the capture box (target <= 1.5x)"
            print(f"    {f:20s} {text}{ratio}")


def lists(binary, poller):
    sw, sh = screen_size()
    results = {}
    with Run("bench-lists", "/tmp") as run:
        for mode in ("list", "board"):
            b = Bench(run, binary, poller, f"l{mode}", lists_document(mode))
            field = b.node("Agregar algo para hoy")["box"]
            # The detail pane: from the left of the Today view's field to its right, the full height.
            px, pw = field[0] - 20, field[2] + 40
            pane = [px, 120, pw, sh - 240]
            s = {"2,000": [], "50": []}
            for _ in range(ROUNDS * 2):
                for name, label in (("2,000", "Grande"), ("50", "Chica")):
                    row = wait_for(20, "the list's row", lambda: b.p.control(label, prefix=True))
                    x, y, w, h = row["box"]
                    t = b.measure(pane, "click", x + w // 2, y + h // 2, timeout=20000)
                    if t is not None:
                        s[name].append(t)
                    time.sleep(1.0)
                    b.open_view("Hoy", "Agregar algo para hoy")
                    time.sleep(1.0)
            results[mode] = s
            b.p.program.terminate()
            b.p.program.wait(10)
        palette = {}
        band = [sw // 2 - 200, int(sh * 0.14) + 40, 400, 60]
        for count in (100, 10000):
            b = Bench(run, binary, poller, f"p{count}", document(count))
            # The panel keeps the keyboard between openings: a click in its Today view gives it.
            field = b.node("Agregar algo para hoy")["box"]
            click_at(field[0] + field[2] // 2, field[1] + field[3] // 2)
            time.sleep(1)
            xs = []
            for _ in range(ROUNDS * 3):
                t = b.measure(band, "key", "ctrl+k", timeout=20000)
                if t is not None:
                    xs.append(t)
                time.sleep(0.8)
                key("Escape")
                time.sleep(0.8)
            palette[count] = xs
            b.p.program.terminate()
            b.p.program.wait(10)
    print(f"opening a list (click on its row in the navigation to the first change of the detail pane)")
    for mode, s in results.items():
        t2, m2 = summary(s["2,000"])
        t5, m5 = summary(s["50"])
        print(f"  {mode:5s} 2,000 items: {t2}\n        50 items:    {t5}\n        ratio {m2 / m5 if m5 else 0:.2f}x (target <= 1.5x)")
    print("opening the palette (Ctrl+K to the first change where the popup window appears)")
    t1, m1 = summary(palette[100])
    t2, m2 = summary(palette[10000])
    print(f"  100 items:    {t1}\n  10,000 items: {t2}\n  ratio {m2 / m1 if m1 else 0:.2f}x (target <= 1.3x)")


if __name__ == "__main__":
    which, binary, poller = sys.argv[1:4]
    try:
        {"typing": typing, "lists": lists}[which](binary, poller)
    except Failure as e:
        print(f"bench failed: {e}")
        sys.exit(1)
