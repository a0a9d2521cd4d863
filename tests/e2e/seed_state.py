"""Writes a settings-store file holding a persisted state past onboarding for the display tests.

A local-only user with a task list ("Tareas"), a free list ("Compras"), tasks due today and one
note; the settings given as a JSON object are laid over the defaults, and a JSON object of other
state fields (timers, collapsed...) over the state.
    seed_state.py STORE_FILE [SETTINGS_JSON [STATE_JSON]]
Times in STATE_JSON given as {"in_ms": N} become now + N milliseconds.
"""
import datetime
import json
import os
import sys
import time

now = int(time.time() * 1000)
today = datetime.date.today().isoformat()


def lst(id, name, type, icon, color, order):
    return {"id": id, "name": name, "type": type, "icon": icon, "color": color, "folderId": None,
            "order": order, "updatedAt": now}


def item(id, list_id, title, **extra):
    base = {"id": id, "listId": list_id, "title": title, "done": False, "status": "todo", "due": None,
            "time": "", "prio": 0, "desc": "", "subs": [], "files": [], "amount": None, "client": "",
            "kind": "out", "cat": "", "meal": "", "repeat": "", "log": [], "link": "", "people": 0,
            "remind": "none", "device": "win", "createdAt": now, "updatedAt": now}
    base.update(extra)
    return base


def resolve(value):
    if isinstance(value, dict):
        if set(value) == {"in_ms"}:
            return now + value["in_ms"]
        return {k: resolve(v) for k, v in value.items()}
    if isinstance(value, list):
        return [resolve(v) for v in value]
    return value


path = sys.argv[1]
settings = {"autostart": False}
settings.update(json.loads(sys.argv[2]) if len(sys.argv) > 2 else {})
state = {
    "data": {
        "folders": {},
        "lists": {
            "l1": lst("l1", "Tareas", "tareas", "listTodo", "violeta", 0),
            "l2": lst("l2", "Compras", "personalizada", "cart", "naranja", 1),
        },
        "items": {
            "i1": item("i1", "l1", "Enviar la propuesta", due=today),
            "i2": item("i2", "l1", "Llamar a Martín", due=today, time="16:30"),
            "i3": item("i3", "l2", "Café en grano"),
        },
        "notes": {
            "n1": {"id": "n1", "title": "Ideas para el viaje", "html": "<p>Museos y playas</p>", "pinned": False,
                   "listId": None, "files": [], "device": "win", "createdAt": now, "updatedAt": now},
        },
    },
    "settings": settings,
    "account": None,
    "stage": "app",
    "localOnly": True,
    "collapsed": False,
    "listMode": {},
    "timers": [],
    "focusLog": {},
}
state.update(resolve(json.loads(sys.argv[3])) if len(sys.argv) > 3 else {})
os.makedirs(os.path.dirname(path), mode=0o700, exist_ok=True)
with open(path, "w") as f:
    json.dump({"state": state}, f, ensure_ascii=False, indent=2)
os.chmod(path, 0o600)
