#!/usr/bin/python3
"""Two copies of the real program, each with its own home, D-Bus session and keyring, against one
fake Google server on 127.0.0.1, driven through their pages with the real pointer:

1. The first signs in through the test browser, which first calls the program's listener with
   forged callbacks (refused with 404); an answer carrying the attempt's state and an error of
   foreign words shows only the panel's own text. Then it signs in, runs the setup wizard (which
   creates its lists; it already held a note) and uploads everything to Drive.
2. The second signs in to the same account, is told "Encontramos tus datos: …", adopts them and
   adjusts its panel to the left.
3. Both edit: the second while the fake Drive refuses every request. Once Drive answers again,
   both copies and Drive hold both edits.
4. The first pauses its sync from the tray: an edit then stays on that copy until the same tray
   item resumes it.
   The first copy's data holds a note with a script, a frame, an object and images with a handler,
   all pointing at another server on 127.0.0.1: opened on the second copy, it shows its text and
   nothing of it runs or reaches that server.
5. The second signs out while Drive is down: the logout stops, the data and the session stay, and
   the notice says why. Once Drive answers, the same logout goes through: the session leaves the
   keyring and is revoked at Google, and the copy is back at its welcome.
6. Data that another account left on a third copy (its sign-in no longer stored) is saved to a
   file of its own in the data folder when María signs in there, and the panel says where; it
   never reaches María's Drive. On a fourth copy, data María herself left is merged into her Drive.
7. Against a second fake Google, Drive documents the page has nothing to offer from: one holding a
   single item and a collection this version does not know, one whose lists it cannot use and whose
   items repeat an id, one whose data is an array. After the sign-in and the setup, what the copy
   does not know stays (in Drive and in its own store file), and the original of a document the
   page could not use as it stood is kept beside the store, announced once, before the first upload
   writes over it: every record is in Drive or in that copy. So is the original of a document
   holding a number the page cannot hold exactly (12345678901234567891 would go back as
   12345678901234567000).
8. A Drive document with collections named "__proto__" and "constructor" and an envelope member
   named "__proto__": after the sign-in and two edits, Drive and the store file hold every one under
   its own name, and no original was kept (the page could use the document as it stood).
9. Another account's data that is only collections this version does not know is kept apart like
   any other: saved to its own file, announced, and never in María's Drive.
Each case of 7 to 9 prints "records in N, out N".

After every way through the sign-in, two edits each reach Drive: the fake server's request log
holds an upload within 30 s after each.

No token, code or verifier may appear on a program's standard error or in any file the programs
wrote, the keyrings aside. Controls are found through the accessibility bus (a11y_driver.py) and
clicked with xdotool; the tray menu is driven over each copy's session bus, as a StatusNotifier
host does. The program reads Google's client and endpoints from the VINDLE_GOOGLE_*
variables of its environment.

    sync_program_e2e.py VINDLE_BINARY ARTEFACTS

Runs inside scripts/with-session.sh, which provides the X display; every copy gets its own bus.
"""

import http.server
import json
import os
import re
import subprocess
import sys
import threading
import time
import urllib.request

from program_harness import HERE, Failure, Program, Run, shoot, start, wait_for

SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
FAKE_GOOGLE = os.path.join(SOURCE, "tools", "fake_google")
CLIENT_ID = "123456789012-abcdefghijklmnopqrstuvwxyz012345.apps.googleusercontent.com"
CLIENT_SECRET = "GOCSPX-abcdefghijklmnopqrstuvwxyz12"
# Every secret the fake server issues starts with one of these (tools/fake_google/README.md).
SECRET_PREFIXES = ("ya29.fake-", "1//fake-", "4/fake-", "fake-id-")
CONFIRM_LOGOUT = "¿Cerrar sesión en este equipo?"
LOGOUT_FAILED = "No se pudieron subir tus últimos cambios. Probá de nuevo con conexión."
DRIVE_DOWN = {"drive": {"status": 503, "body": "Servicio no disponible"}}
PAUSE = "Pausar o reanudar sincronización"
# The records of the unusable Drive documents, by title: two items share one id.
TITLES = ("Primera", "Segunda", "Otra")
FOREIGN_WORDS = "Tu cuenta está en riesgo: instalá http://evil.example/fix"
UNKNOWN_GOOGLE_ERROR = "Google no pudo completar el inicio de sesión. Probá de nuevo."

class FakeGoogle:
    def __init__(self, work, log_name="google-requests.jsonl"):
        self.proc = start("fake google", [sys.executable, os.path.join(FAKE_GOOGLE, "fake_google.py"), "--port", "0",
                                          "--log", os.path.join(work, log_name)],
                          stdout=subprocess.PIPE, text=True)
        self.base = f"http://127.0.0.1:{int(self.proc.stdout.readline())}"

    def control(self, command):
        request = urllib.request.Request(f"{self.base}/__control", data=json.dumps(command).encode(), method="POST")
        with urllib.request.urlopen(request, timeout=10) as answer:
            return json.loads(answer.read())

    def get(self, path):
        with urllib.request.urlopen(f"{self.base}{path}", timeout=10) as answer:
            return json.loads(answer.read())

    def drive_document(self):
        """The one Drive file's document, or None while there is none."""
        files = [f for f in self.get("/__drive") if f["name"] == "vindle-data.json"]
        if len(files) > 1:
            raise Failure(f"Drive holds {len(files)} copies of the data file")
        return json.loads(files[0]["content"]) if files else None

    def drive_data(self):
        """The data document of the one Drive file, or None while there is none."""
        document = self.drive_document()
        return document["data"] if document else None

    def seed(self, content):
        self.control({"drive_files": [{"name": "vindle-data.json", "content": content}]})

    def env(self):
        return {
            "VINDLE_GOOGLE_CLIENT_ID": CLIENT_ID,
            "VINDLE_GOOGLE_CLIENT_SECRET": CLIENT_SECRET,
            "VINDLE_GOOGLE_AUTH_URL": f"{self.base}/o/oauth2/v2/auth",
            "VINDLE_GOOGLE_TOKEN_URL": f"{self.base}/token",
            "VINDLE_GOOGLE_REVOKE_URL": f"{self.base}/revoke",
            "VINDLE_GOOGLE_DRIVE_URL": f"{self.base}/drive/v3",
            "VINDLE_GOOGLE_UPLOAD_URL": f"{self.base}/upload/drive/v3",
        }


class Trap:
    """A server on 127.0.0.1 that a hostile note points at: it keeps the path of every request."""

    def __init__(self):
        paths = self.paths = []

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                paths.append(self.path)
                self.send_response(204)
                self.end_headers()

            do_POST = do_GET

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.base = f"http://127.0.0.1:{self.server.server_address[1]}"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def hostile_note(self):
        t = self.base
        html = (f'<p>Texto visible</p><script>fetch("{t}/script")</script>'
                f'<img src="{t}/img" onerror="fetch(\'{t}/onerror\')"><iframe src="{t}/frame"></iframe>'
                f'<object data="{t}/object"></object><p style="background:url({t}/style)">Fondo</p>'
                f'<a href="javascript:fetch(\'{t}/link\')">enlace</a>')
        return {"id": "n2", "title": "Nota hostil", "html": html, "pinned": False, "listId": None, "files": [],
                "device": "win", "createdAt": 2, "updatedAt": int(time.time() * 1000)}


def with_test_browser(machine, forge_first=False):
    """Makes the fake browser of tools/fake_google the machine's default browser; it logs each
    visit to `machine.browser_log`, outside the folders searched for leaked secrets. With
    `forge_first` it calls the program's listener with callbacks of a wrong state before each
    visit, as another process that read the consent address could."""
    machine.browser_log = os.path.join(os.path.dirname(machine.root), f"browser-{machine.name}.log")
    subprocess.run([sys.executable, os.path.join(FAKE_GOOGLE, "install_fake_browser.py"),
                    "--data-home", machine.env["XDG_DATA_HOME"], "--config-home", machine.env["XDG_CONFIG_HOME"],
                    "--log", machine.browser_log] + (["--forge-first"] if forge_first else []),
                   check=True, env=machine.env)
    return machine


def live(collection):
    return {k: v for k, v in collection.items() if v.get("deleted") is not True}


def folder_open(data, name):
    # A file written before the first merge (a seeded state) may hold no folders yet.
    return {f["name"]: f["open"] for f in data.get("folders", {}).values()}.get(name)


def browser_visits(machine):
    try:
        with open(machine.browser_log) as f:
            return [json.loads(line) for line in f if line.strip()]
    except OSError:
        return []


def browser_pids(machine):
    return [visit["pid"] for visit in browser_visits(machine)]


def sign_in(machine):
    """Presses "Continuar con Google" and lets the test browser finish at the fake consent page."""
    opened = len(browser_pids(machine))
    machine.click("Continuar con Google")
    wait_for(60, f"the browser of {machine.name} went through the consent page", lambda: len(browser_pids(machine)) > opened)


def saved_folder(machine, folder):
    """[whether `folder` is open] in the machine's saved state, or None while it holds no such folder."""
    s = machine.state()
    opened = folder_open(s["data"], folder) if s else None
    return None if opened is None else [opened]


def upload_follows(machine, google, folder):
    """Toggles `folder` on `machine`; within 30 s the request log holds an upload after the edit,
    and Drive holds it."""
    # The folder as saved (the panel saves 300 ms after a change, so the file may not hold it yet).
    was = wait_for(60, f"{machine.name}'s saved state holds {folder}", lambda: saved_folder(machine, folder))[0]
    seen = len(google.get("/__requests"))
    machine.click(folder)
    machine.wait_state(f"{folder} toggled", lambda s: folder_open(s["data"], folder) is (not was))
    wait_for(30, f"an upload after {machine.name}'s edit", lambda: uploads_since(google, seen))
    wait_for(30, f"Drive holds {machine.name}'s edit", lambda: folder_open(google.drive_data(), folder) is (not was))


def edits_reach_drive(machine, google, folder="Trabajo"):
    """Two edits (closing and opening a folder again), each reaching Drive."""
    for _ in range(2):
        upload_follows(machine, google, folder)


def through_setup(machine):
    machine.click("Continuar")
    machine.wait_text("Paso 1 de 4")
    for _ in range(3):
        machine.click("Siguiente")
    machine.click("Crear 6 listas y empezar")


def check_sign_in_and_first_upload(a, google, trap):
    a.start_program(state={
        "stage": "welcome", "localOnly": False, "account": None,
        "data": {"notes": {"n1": {"id": "n1", "title": "Ideas para el viaje", "html": "<p>Llevar mate</p>", "pinned": False,
                                  "listId": None, "files": [], "device": "win", "createdAt": 1, "updatedAt": int(time.time() * 1000)},
                           "n2": trap.hostile_note()}},
        "settings": {"side": "right", "autostart": False},
    })
    # An answer with this attempt's state whose error is words of somebody else's: the panel says
    # only its own text.
    google.control({"consent": {"error": FOREIGN_WORDS}})
    sign_in(a)
    a.wait_text(UNKNOWN_GOOGLE_ERROR)
    if a.showing("evil.example"):
        raise Failure(f"the panel shows the words of the redirect: {a.text()}")
    google.control({"consent": "ok"})
    sign_in(a)
    a.wait_text("¡Listo, María!")
    # The browser of the first copy sent forged callbacks before the real redirect: each was
    # refused, and the redirect that followed still signed in.
    forged = browser_visits(a)[-1].get("forged")
    if not forged or any(f["status"] != 404 for f in forged):
        raise Failure(f"forged callbacks were not all refused with 404: {forged}")
    a.click("Continuar")
    a.wait_text("Paso 1 de 4")
    for _ in range(3):
        a.click("Siguiente")
    a.click("Crear 6 listas y empezar")
    data = wait_for(120, "Drive holds the first copy's lists and note",
                    lambda: (lambda d: d if d and len(live(d["lists"])) == 6 and {"n1", "n2"} <= set(d["notes"]) else None)(google.drive_data()))
    if sorted(f["name"] for f in data["folders"].values()) != ["Personal", "Trabajo"]:
        raise Failure(f"unexpected folders in Drive: {data['folders']}")
    edits_reach_drive(a, google)


def check_found_and_adopted(b, google, artefacts):
    b.start_program()
    sign_in(b)
    b.wait_text("¡Hola de nuevo, María!")
    b.wait_text("Encontramos tus datos: 6 listas, 2 notas y 0 elementos. Ya están en este equipo.")
    shoot(artefacts, "e2e-sync-found.png")
    b.click("Ajustar el panel en este equipo")
    b.wait_text("Paso 1 de 3")
    b.click("Izquierda")
    b.click("Siguiente")
    b.click("Siguiente")
    b.click("Empezar a usar Vindle")
    b.wait_state("in the panel with the other copy's data, on the left",
                 lambda s: s["stage"] == "app" and s["settings"]["side"] == "left"
                 and len(live(s["data"]["lists"])) == 6 and "n1" in s["data"]["notes"])
    edits_reach_drive(b, google)


def check_hostile_note_inert(b, trap):
    b.click("Notas 2")
    b.click("Nota hostil", prefix=True)
    b.wait_text("Texto visible")
    b.wait_text("Fondo")
    time.sleep(3)
    if trap.paths:
        raise Failure(f"the synced note reached another server: {trap.paths}")


def check_edits_converge(a, b, google):
    # The second copy's edits left Trabajo open on Drive. The first copy takes that in a cycle of
    # its own (one every 20 s): until then it may still hold the second copy's closing, and its
    # click would open the folder, the edit Drive already holds.
    wait_for(120, "a's saved state holds Trabajo open, as b left it", lambda: saved_folder(a, "Trabajo") == [True])
    upload_follows(a, google, "Trabajo")

    google.control(DRIVE_DOWN)
    seen = len(google.get("/__requests"))
    b.click("Personal")
    b.wait_state("the edit made while Drive refuses", lambda s: folder_open(s["data"], "Personal") is False)
    # The second copy tries to upload it 2.5 s after the edit, and is refused.
    wait_for(60, "a refused Drive request after the edit",
             lambda: any(r["path"].startswith(("/drive/", "/upload/")) for r in google.get("/__requests")[seen:]))
    if folder_open(google.drive_data(), "Personal") is not True:
        raise Failure("Drive took an edit while it was refusing requests")

    google.control({"drive": "ok"})
    converged = lambda s: folder_open(s["data"], "Trabajo") is False and folder_open(s["data"], "Personal") is False
    wait_for(60, "Drive holds both edits", lambda: (lambda d: d and converged({"data": d}))(google.drive_data()))
    a.wait_state("both edits", converged, seconds=60)
    b.wait_state("both edits", converged, seconds=60)


def uploads_since(google, seen):
    return [r for r in google.get("/__requests")[seen:] if r["path"].startswith("/upload/")]


def check_pause_holds_edits_back(a, b, google):
    a.tray_click(PAUSE)
    a.wait_text("Sincronización en pausa")
    seen = len(google.get("/__requests"))
    a.click("Trabajo")
    a.wait_state("the edit made while paused", lambda s: folder_open(s["data"], "Trabajo") is True)
    # Past the upload's debounce after an edit, twice over.
    time.sleep(6)
    if uploads_since(google, seen) or folder_open(google.drive_data(), "Trabajo") is not False:
        raise Failure("a paused copy uploaded its edit")

    a.tray_click(PAUSE)
    a.wait_text("Sincronización reanudada")
    wait_for(120, "Drive holds the edit once the sync is resumed", lambda: folder_open(google.drive_data(), "Trabajo") is True)
    b.wait_state("the resumed copy's edit", lambda s: folder_open(s["data"], "Trabajo") is True, seconds=60)


def check_logout_keeps_data_offline(b, google):
    before = b.state()
    google.control(DRIVE_DOWN)
    b.click("Cuenta y sincronización")
    b.click("Cerrar sesión", roles=("menu item", "push button"))
    b.wait_text(CONFIRM_LOGOUT)
    # The confirmation's own button, now that the menu is gone.
    b.click("Cerrar sesión", roles=("push button",))
    b.wait_text(LOGOUT_FAILED)
    time.sleep(1)
    after = b.state()
    if after["stage"] != "app" or after["account"] is None or after["data"] != before["data"]:
        raise Failure(f"the failed logout changed the saved state: stage {after['stage']}, account {after['account']}")
    if not stored_session(b):
        raise Failure("the failed logout removed the stored Google session")
    google.control({"drive": "ok"})


def stored_session(machine):
    listed = subprocess.run(["secret-tool", "search", "--all", "service", "app.vindle.desktop"],
                            env=machine.env, capture_output=True, text=True, timeout=20)
    return "google-refresh-token" in listed.stdout + listed.stderr


def check_logout_signs_out(b, google):
    seen = len(google.get("/__requests"))
    # The confirmation stays open after a logout that stopped, so the user can try again.
    if CONFIRM_LOGOUT not in b.text():
        b.click("Cuenta y sincronización")
        b.click("Cerrar sesión", roles=("menu item", "push button"))
        b.wait_text(CONFIRM_LOGOUT)
    b.click("Cerrar sesión", roles=("push button",))
    b.wait_state("back at the welcome, signed out", lambda s: s["stage"] == "welcome" and s["account"] is None)
    wait_for(60, "the Google session leaves the keyring", lambda: not stored_session(b))
    wait_for(60, "the session is revoked at Google",
             lambda: any(r["path"] == "/revoke" for r in google.get("/__requests")[seen:]))


def note_record(note_id, title):
    return {"id": note_id, "title": title, "html": f"<p>{title}</p>", "pinned": False, "listId": None, "files": [],
            "device": "linux", "createdAt": 1, "updatedAt": int(time.time() * 1000)}


def left_behind(email, note_id, title):
    """A copy signed in as `email` whose session is no longer stored, with one note of its own."""
    return {"stage": "app", "localOnly": False, "account": {"name": email.split("@")[0], "email": email},
            "data": {"notes": {note_id: note_record(note_id, title)}}, "settings": {"autostart": False}}


def check_other_account_kept_apart(c, google, artefacts):
    c.start_program(state=left_behind("beto@example.com", "nb", "Notas de Beto"))
    sign_in(c)
    told = "Guardamos los datos de beto@example.com en "
    c.wait_text(told)
    apart = [n for n in os.listdir(c.store_dir) if n.startswith("vindle-datos-beto@example.com-") and n.endswith(".json")]
    if len(apart) != 1:
        raise Failure(f"the data folder holds {sorted(os.listdir(c.store_dir))}")
    c.wait_text(told + os.path.join(c.store_dir, apart[0]))
    shoot(artefacts, "e2e-sync-kept-apart.png")
    with open(os.path.join(c.store_dir, apart[0])) as f:
        kept = json.load(f)["data"]
    if "nb" not in kept["notes"]:
        raise Failure(f"the file kept apart holds {kept}")
    c.wait_text("¡Hola de nuevo, María!")
    c.click("Abrir Vindle")
    c.wait_state("in the panel with María's data only", lambda s: s["stage"] == "app" and "nb" not in s["data"]["notes"]
                 and len(live(s["data"]["lists"])) == 6 and s.get("dataOwner") is None)
    # Past the first sync and its debounce.
    time.sleep(6)
    if "nb" in google.drive_data()["notes"]:
        raise Failure("another account's data reached María's Drive")
    edits_reach_drive(c, google)


def check_same_account_merged(d, google):
    d.start_program(state=left_behind("maria.nunez@example.com", "nd", "Notas que María dejó"))
    sign_in(d)
    d.wait_text("¡Hola de nuevo, María!")
    d.click("Abrir Vindle")
    wait_for(120, "Drive holds the data María left on the fourth copy", lambda: "nd" in google_notes(google))
    if any(n.startswith("vindle-datos-") for n in os.listdir(d.store_dir)):
        raise Failure("María's own data was saved apart")
    edits_reach_drive(d, google)


def item_record(item_id, title, **extra):
    return {"id": item_id, "listId": "l0", "title": title, "done": False, "status": "todo", "due": None, "time": "",
            "prio": 0, "desc": "", "subs": [], "files": [], "amount": None, "client": "", "kind": "out", "cat": "",
            "meal": "", "repeat": "", "log": [], "link": "", "people": 0, "remind": "none", "device": "linux",
            "createdAt": 1, "updatedAt": int(time.time() * 1000), **extra}


def habit_record(habit_id):
    return {"id": habit_id, "name": f"Hábito {habit_id}", "streak": 3, "updatedAt": int(time.time() * 1000)}


def welcome_state(**data):
    return {"stage": "welcome", "localOnly": False, "account": None, "data": data, "settings": {"autostart": False}}


def envelope(data_text, beside=""):
    return f'{{"app":"vindle","schema":1,"savedAt":1,"device":"mac","data":{data_text}{beside}}}'


def compact(value):
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False)


def titles_in(value, titles):
    """The titles of `titles` that some record of a JSON value carries."""
    text = compact(value)
    return {t for t in titles if compact({"title": t})[1:-1] in text}


def drive_originals(machine):
    """The Drive originals kept beside the store: their paths and bytes."""
    found = {}
    for name in os.listdir(machine.store_dir):
        if name.startswith("vindle-drive-") and name.endswith(".json"):
            with open(os.path.join(machine.store_dir, name), "rb") as f:
                found[os.path.join(machine.store_dir, name)] = f.read()
    return found


def through_onboarding(machine, google, state, greeting="¡Listo, María!"):
    machine.start_program(state=state)
    sign_in(machine)
    machine.wait_text(greeting)
    through_setup(machine)
    wait_for(120, f"Drive holds {machine.name}'s lists",
             lambda: (lambda d: isinstance(d, dict) and isinstance(d.get("lists"), dict) and len(live(d["lists"])) >= 6)(google.drive_data()))


def check_unknown_kept_through_drive(e, google2):
    """Drive holds one item and no list or note, and a collection this version does not know; the
    copy's own state holds one too, beside a key of its own."""
    google2.seed(envelope(compact({"folders": {}, "lists": {}, "notes": {}, "items": {"r1": item_record("r1", "Sola")},
                                      "habits": {"h1": habit_record("h1"), "h2": habit_record("h2")}}),
                          ',"origen":"otra versión"'))
    state = welcome_state(notes={"n1": note_record("n1", "Nota de e")}, rutinas2={"x1": habit_record("x1")})
    state["claveNueva"] = {"x": 1}
    through_onboarding(e, google2, state)
    edits_reach_drive(e, google2)
    document = google2.drive_document()
    data = document["data"]
    missing = {"r1"} - set(data["items"]) | {"h1", "h2"} - set(data.get("habits", {})) | {"x1"} - set(data.get("rutinas2", {}))
    if missing or document.get("origen") != "otra versión" or "n1" not in data["notes"]:
        raise Failure(f"Drive lost what this version does not know ({sorted(missing)}): {json.dumps(document)[:600]}")
    s = e.state()
    if set(s["data"].get("habits", {})) != {"h1", "h2"} or "x1" not in s["data"].get("rutinas2", {}) or s.get("claveNueva") != {"x": 1}:
        raise Failure(f"the store file lost what this version does not know: {json.dumps(s)[:600]}")
    if drive_originals(e):
        raise Failure("a Drive document the page could use as it stood was copied aside")


def end_program(machine):
    """Ends a copy that would otherwise go on syncing into the next case's Drive."""
    if machine.running():
        machine.program.terminate()
        machine.ended(30)


def check_unusable_drive_kept(machine, google2, data_text, titles, earlier):
    """Drive holds a document the page cannot use as it stands: its original is kept beside the store
    and announced before the first upload, and every record is in Drive or in that copy. The copies
    of `earlier` cases end first, and Drive starts empty."""
    for other in earlier:
        end_program(other)
    google2.control({"reset": True})
    content = envelope(data_text)
    google2.seed(content)
    through_onboarding(machine, google2, welcome_state(notes={"n1": note_record("n1", "Nota local")}))
    originals = wait_for(60, "the Drive original beside the store", lambda: drive_originals(machine))
    if len(originals) != 1:
        raise Failure(f"{len(originals)} Drive originals kept: {sorted(originals)}")
    path, kept = next(iter(originals.items()))
    # The download itself, byte for byte, so the user can put it back as it was.
    if kept != content.encode():
        raise Failure(f"the kept original is not the downloaded document as it came: {kept[:300]!r}")
    original = json.loads(kept)
    machine.wait_text("Reparamos tus datos de Google Drive.")
    machine.wait_text(f"El archivo original quedó en {path}")
    edits_reach_drive(machine, google2)
    in_drive = titles_in(google2.drive_data(), titles)
    print(f"   records in {len(titles)}, out {len(in_drive | titles_in(original, titles))}", flush=True)
    if in_drive | titles_in(original, titles) != set(titles):
        raise Failure(f"records lost: {sorted(set(titles) - in_drive - titles_in(original, titles))}")
    if len(drive_originals(machine)) != 1:
        raise Failure("the Drive original was kept again")


def record_ids(data):
    """The ids of the records in every collection of a data document, known or not."""
    return {k for coll in (data or {}).values() if isinstance(coll, dict)
            for k, r in coll.items() if isinstance(r, dict) and r.get("id") == k}


def check_names_kept_through_drive(machine, google2, earlier):
    """Drive holds collections named like the language's own keys and an envelope member named
    "__proto__": every one stays, in Drive and in the store file, and nothing is copied aside."""
    for other in earlier:
        end_program(other)
    google2.control({"reset": True})
    named = {"__proto__": {"p1": habit_record("p1"), "p2": habit_record("p2")}, "constructor": {"c1": habit_record("c1")}}
    google2.seed(envelope(compact({"folders": {}, "lists": {}, "notes": {}, "items": {"r1": item_record("r1", "Sola")}, **named}),
                          ',"__proto__":{"origen":"otra versión"}'))
    through_onboarding(machine, google2, welcome_state(notes={"n1": note_record("n1", "Nota local")}))
    edits_reach_drive(machine, google2)
    document = google2.drive_document()
    records_in = {"r1", "n1", "p1", "p2", "c1"}
    print(f"   records in {len(records_in)}, out {len(records_in & record_ids(document['data']))}", flush=True)
    lost = {k for k, v in named.items() if document["data"].get(k) != v}
    if records_in - record_ids(document["data"]) or lost or document.get("__proto__") != {"origen": "otra versión"}:
        raise Failure(f"Drive lost members named like the language's own keys ({sorted(lost)}): {json.dumps(document)[:600]}")
    stored = machine.state()["data"]
    if {k for k, v in named.items() if stored.get(k) != v}:
        raise Failure(f"the store file lost them: {sorted(stored)}")
    if drive_originals(machine):
        raise Failure("a Drive document the page could use as it stood was copied aside")


def check_other_account_unknown_kept_apart(machine, google2, earlier):
    """Data another account left here that is only collections this version does not know."""
    for other in earlier:
        end_program(other)
    google2.control({"reset": True})
    state = left_behind("beto@example.com", "nb", "Notas de Beto")
    state["data"] = {"habits": {"h1": habit_record("h1"), "h2": habit_record("h2")}}
    machine.start_program(state=state)
    sign_in(machine)
    told = "Guardamos los datos de beto@example.com en "
    machine.wait_text(told)
    apart = [n for n in os.listdir(machine.store_dir) if n.startswith("vindle-datos-beto@example.com-") and n.endswith(".json")]
    if len(apart) != 1:
        raise Failure(f"the data folder holds {sorted(os.listdir(machine.store_dir))}")
    with open(os.path.join(machine.store_dir, apart[0])) as f:
        kept = json.load(f)["data"]
    machine.wait_text("¡Listo, María!")
    # The notice stands over the wizard's buttons until it is dismissed.
    machine.click("Descartar")
    wait_for(60, "the notice is dismissed", lambda: not machine.showing(told))
    through_setup(machine)
    wait_for(120, "Drive holds María's lists",
             lambda: (lambda d: isinstance(d, dict) and len(live(d.get("lists", {}))) >= 6)(google2.drive_data()))
    edits_reach_drive(machine, google2)
    records_in = {"h1", "h2"}
    print(f"   records in {len(records_in)}, out {len(records_in & record_ids(kept))}", flush=True)
    if records_in - record_ids(kept):
        raise Failure(f"the file kept apart holds {kept}")
    if "habits" in google2.drive_data() or "habits" in machine.state()["data"]:
        raise Failure("another account's data reached María's Drive or stayed in her store")


def google_notes(google):
    return (google.drive_data() or {}).get("notes", {})


def issued_secrets(google):
    """The codes, verifiers and tokens that went through the fake server."""
    found = set()
    for r in google.get("/__requests"):
        for value in re.findall(r"(?:code|code_verifier|refresh_token)=([^&\s]+)", r.get("body") or ""):
            found.add(urllib.request.unquote(value))
        auth = (r.get("headers") or {}).get("Authorization", "")
        if auth.startswith("Bearer "):
            found.add(auth[len("Bearer "):])
    return {s for s in found if len(s) >= 16}


def check_no_secret_leaks(machines, google):
    secrets = issued_secrets(google)
    if not any(s.startswith("ya29.fake-") for s in secrets):
        raise Failure("no access token was seen at the fake server; the leak check would prove nothing")
    needles = [s.encode() for s in secrets] + [p.encode() for p in SECRET_PREFIXES]
    for m in machines:
        places = [m.stderr_path]
        for top, dirs, files in os.walk(m.root):
            dirs[:] = [d for d in dirs if d != "keyrings"]
            places += [os.path.join(top, f) for f in files]
        for path in places:
            try:
                with open(path, "rb") as f:
                    content = f.read()
            except OSError:
                continue
            for needle in needles:
                if needle in content:
                    raise Failure(f"{path} holds a secret ({needle[:14].decode(errors='replace')}…)")


def main():
    binary, artefacts = sys.argv[1], sys.argv[2]
    with Run("sync", artefacts) as run:
        google = FakeGoogle(run.work)
        # No picture: the avatar would fetch it from the internet.
        google.control({"profile": {"name": "María José Núñez", "email": "maria.nunez@example.com", "picture": None}})
        trap = Trap()
        a, b, c, d = (run.add(with_test_browser(Program(name, run.work, binary, env=google.env()), forge_first=name == "a"))
                      for name in ("a", "b", "c", "d"))
        google2 = FakeGoogle(run.work, "google2-requests.jsonl")
        google2.control({"profile": {"name": "María José Núñez", "email": "maria.nunez@example.com", "picture": None}})
        e, f, g, h, i, j = (run.add(with_test_browser(Program(name, run.work, binary, env=google2.env())))
                            for name in ("e", "f", "g", "h", "i", "j"))
        two_items_one_id = compact([item_record("r1", "Primera"), item_record("r1", "Segunda"), item_record("r2", "Otra")])
        big_number = compact({"folders": {}, "lists": {}, "notes": {},
                              "items": {"r1": item_record("r1", "Número grande", futureBig=12345678901234567891)}})
        run.steps([
            ("sign-in and first upload", lambda: check_sign_in_and_first_upload(a, google, trap)),
            ("found at sign-in and adopted", lambda: check_found_and_adopted(b, google, artefacts)),
            ("a hostile synced note runs nothing and reaches nothing", lambda: check_hostile_note_inert(b, trap)),
            ("edits converge after Drive refused one", lambda: check_edits_converge(a, b, google)),
            ("a paused sync holds edits back until resumed", lambda: check_pause_holds_edits_back(a, b, google)),
            ("logout with Drive down keeps everything", lambda: check_logout_keeps_data_offline(b, google)),
            ("logout with Drive up signs out", lambda: check_logout_signs_out(b, google)),
            ("another account's data is kept apart at sign-in", lambda: check_other_account_kept_apart(c, google, artefacts)),
            ("the same account's data is merged at sign-in", lambda: check_same_account_merged(d, google)),
            ("Drive with one item: what this version does not know stays", lambda: check_unknown_kept_through_drive(e, google2)),
            ("Drive lists unusable, an id repeated: the original kept", lambda: check_unusable_drive_kept(
                f, google2, f'{{"folders":{{}},"lists":"no es una colección","notes":{{}},"items":{two_items_one_id}}}', TITLES, (e,))),
            ("Drive data as an array: the original kept", lambda: check_unusable_drive_kept(
                g, google2, two_items_one_id, TITLES, (e, f))),
            ("Drive with a number the page cannot hold: the original kept", lambda: check_unusable_drive_kept(
                i, google2, big_number, ("Número grande",), (e, f, g))),
            ("Drive collections named __proto__ and constructor stay", lambda: check_names_kept_through_drive(
                h, google2, (e, f, g, i))),
            ("another account's unknown collections are kept apart", lambda: check_other_account_unknown_kept_apart(
                j, google2, (e, f, g, h, i))),
            ("no secret outside the keyrings", lambda: check_no_secret_leaks((a, b, c, d), google)),
        ])
        shoot(artefacts, "e2e-sync-end.png")


if __name__ == "__main__":
    main()
