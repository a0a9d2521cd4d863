"""Writes the settings file bench/idle.sh starts the program from: a local-only user past
onboarding with an empty document or one of ITEMS items, in one of the idle bench's states.

    idle_state.py PATH STATE ITEMS
    STATE: "hidden-top" (top panel, hidden behind the island, nothing running), "hidden-side" (the
    side panel with the settings the setup wizard leaves; the bench hides it), "shown" (that panel
    shown), "still" (the same with the mascot still), "block-top" and "block-side" (hidden with a
    focus block running), "view" (a left side panel collapsed to the rail, a focus block running;
    the bench then opens the focus view from the rail's clock), "view-still" (the same with the
    mascot still: what the view's own clocks cost)
"""
import datetime
import json
import sys
import time

path, state, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
now = int(time.time() * 1000)
today = datetime.date.today()
TYPES = ["tareas", "reuniones", "rutinas", "trabajos", "cobros", "personalizada", "recordatorios", "economia"]
REMIND = ["none", "A la hora", "10 min antes", "1 hora antes", "1 día antes"]


def lst(i):
    t = TYPES[i % len(TYPES)]
    return {"id": f"l{i}", "name": f"Lista {i}", "type": t, "icon": "listTodo", "color": "violeta",
            "folderId": None, "order": i, "updatedAt": now}


def item(i, lists):
    l = lists[i % len(lists)]
    due = (today + datetime.timedelta(days=(i % 60) - 30)).isoformat() if i % 3 else None
    it = {"id": f"i{i}", "listId": l["id"], "title": f"Elemento {i}", "done": i % 4 == 0,
          "status": "done" if i % 4 == 0 else "todo", "due": due,
          "time": f"{(i * 7) % 24:02d}:{(i * 13) % 60:02d}" if i % 2 else "", "prio": i % 3, "desc": "",
          "subs": [], "files": [], "amount": None, "client": "", "kind": "out", "cat": "", "meal": "",
          "repeat": "", "log": [], "link": "", "people": 0, "remind": REMIND[i % len(REMIND)],
          "device": "win", "createdAt": now, "updatedAt": now}
    if l["type"] == "rutinas":
        it.update({"goal": 3, "unit": "vasos", "counts": {}, "nudge": 1 + i % 4})
    return it


lists = [lst(i) for i in range(20)] if count else []
items = {f"i{i}": item(i, lists) for i in range(count)}
focus = {"phase": "idle", "endAt": 0, "left": None, "len": 25, "brk": 5, "longBrk": 15, "block": 1, "taskId": None}
if state in ("block-top", "block-side", "view", "view-still"):
    focus.update({"phase": "focus", "endAt": now + 25 * 60_000})
# The wizard's defaults: the right side, floating, the animated mascot.
settings = {"autostart": False}
if state in ("hidden-top", "block-top"):
    settings["place"] = "top"
if state in ("still", "view-still"):
    settings["mascotAnim"] = False
if state in ("view", "view-still"):
    settings.update({"place": "side", "side": "left", "mode": "floating", "startCollapsed": True})
doc = {
    "data": {"folders": {}, "lists": {l["id"]: l for l in lists}, "items": items, "notes": {}},
    "settings": settings, "account": None, "stage": "app", "localOnly": True,
    "collapsed": state in ("view", "view-still"), "listMode": {}, "focus": focus, "timers": [],
    "focusLog": {},
}
with open(path, "w") as f:
    json.dump({"state": doc}, f, ensure_ascii=False)
