#!/usr/bin/python3
"""Two copies of the real program, each with its own home, D-Bus session and keyring, against one
fake Google server on 127.0.0.1, driven through their pages with the real pointer:

1. The first signs in through the test browser, runs the setup wizard (which creates its lists;
   it already held a note) and uploads everything to Drive.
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

class FakeGoogle:
    def __init__(self, work):
        self.proc = start("fake google", [sys.executable, os.path.join(FAKE_GOOGLE, "fake_google.py"), "--port", "0",
                                          "--log", os.path.join(work, "google-requests.jsonl")],
                          stdout=subprocess.PIPE, text=True)
        self.base = f"http://127.0.0.1:{int(self.proc.stdout.readline())}"

    def control(self, command):
        request = urllib.request.Request(f"{self.base}/__control", data=json.dumps(command).encode(), method="POST")
        with urllib.request.urlopen(request, timeout=10) as answer:
            return json.loads(answer.read())

    def get(self, path):
        with urllib.request.urlopen(f"{self.base}{path}", timeout=10) as answer:
            return json.loads(answer.read())

    def drive_data(self):
        """The data document of the one Drive file, or None while there is none."""
        files = [f for f in self.get("/__drive") if f["name"] == "vindle-data.json"]
        if len(files) > 1:
            raise Failure(f"Drive holds {len(files)} copies of the data file")
        return json.loads(files[0]["content"])["data"] if files else None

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


def with_test_browser(machine):
    """Makes the fake browser of tools/fake_google the machine's default browser; it logs each
    visit to `machine.browser_log`, outside the folders searched for leaked secrets."""
    machine.browser_log = os.path.join(os.path.dirname(machine.root), f"browser-{machine.name}.log")
    subprocess.run([sys.executable, os.path.join(FAKE_GOOGLE, "install_fake_browser.py"),
                    "--data-home", machine.env["XDG_DATA_HOME"], "--config-home", machine.env["XDG_CONFIG_HOME"],
                    "--log", machine.browser_log], check=True, env=machine.env)
    return machine


def live(collection):
    return {k: v for k, v in collection.items() if v.get("deleted") is not True}


def folder_open(data, name):
    return {f["name"]: f["open"] for f in data["folders"].values()}.get(name)


def browser_pids(machine):
    try:
        with open(machine.browser_log) as f:
            return [json.loads(line)["pid"] for line in f if line.strip()]
    except OSError:
        return []


def sign_in(machine):
    """Presses "Continuar con Google" and lets the test browser finish at the fake consent page."""
    opened = len(browser_pids(machine))
    machine.click("Continuar con Google")
    wait_for(30, f"the browser of {machine.name} went through the consent page", lambda: len(browser_pids(machine)) > opened)


def check_sign_in_and_first_upload(a, google, trap):
    a.start_program(state={
        "stage": "welcome", "localOnly": False, "account": None,
        "data": {"notes": {"n1": {"id": "n1", "title": "Ideas para el viaje", "html": "<p>Llevar mate</p>", "pinned": False,
                                  "listId": None, "files": [], "device": "win", "createdAt": 1, "updatedAt": int(time.time() * 1000)},
                           "n2": trap.hostile_note()}},
        "settings": {"side": "right", "autostart": False},
    })
    sign_in(a)
    a.wait_text("¡Listo, María!")
    a.click("Continuar")
    a.wait_text("Paso 1 de 4")
    for _ in range(3):
        a.click("Siguiente")
    a.click("Crear 6 listas y empezar")
    data = wait_for(120, "Drive holds the first copy's lists and note",
                    lambda: (lambda d: d if d and len(live(d["lists"])) == 6 and {"n1", "n2"} <= set(d["notes"]) else None)(google.drive_data()))
    if sorted(f["name"] for f in data["folders"].values()) != ["Personal", "Trabajo"]:
        raise Failure(f"unexpected folders in Drive: {data['folders']}")


def check_found_and_adopted(b, artefacts):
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


def check_hostile_note_inert(b, trap):
    b.click("Notas 2")
    b.click("Nota hostil", prefix=True)
    b.wait_text("Texto visible")
    b.wait_text("Fondo")
    time.sleep(3)
    if trap.paths:
        raise Failure(f"the synced note reached another server: {trap.paths}")


def check_edits_converge(a, b, google):
    a.click("Trabajo")
    wait_for(120, "Drive holds the first copy's edit", lambda: folder_open(google.drive_data(), "Trabajo") is False)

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


def check_same_account_merged(d, google):
    d.start_program(state=left_behind("maria.nunez@example.com", "nd", "Notas que María dejó"))
    sign_in(d)
    d.wait_text("¡Hola de nuevo, María!")
    d.click("Abrir Vindle")
    wait_for(120, "Drive holds the data María left on the fourth copy", lambda: "nd" in google_notes(google))
    if any(n.startswith("vindle-datos-") for n in os.listdir(d.store_dir)):
        raise Failure("María's own data was saved apart")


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
        a, b, c, d = (run.add(with_test_browser(Program(name, run.work, binary, env=google.env()))) for name in ("a", "b", "c", "d"))
        run.steps([
            ("sign-in and first upload", lambda: check_sign_in_and_first_upload(a, google, trap)),
            ("found at sign-in and adopted", lambda: check_found_and_adopted(b, artefacts)),
            ("a hostile synced note runs nothing and reaches nothing", lambda: check_hostile_note_inert(b, trap)),
            ("edits converge after Drive refused one", lambda: check_edits_converge(a, b, google)),
            ("a paused sync holds edits back until resumed", lambda: check_pause_holds_edits_back(a, b, google)),
            ("logout with Drive down keeps everything", lambda: check_logout_keeps_data_offline(b, google)),
            ("logout with Drive up signs out", lambda: check_logout_signs_out(b, google)),
            ("another account's data is kept apart at sign-in", lambda: check_other_account_kept_apart(c, google, artefacts)),
            ("the same account's data is merged at sign-in", lambda: check_same_account_merged(d, google)),
            ("no secret outside the keyrings", lambda: check_no_secret_leaks((a, b, c, d), google)),
        ])
        shoot(artefacts, "e2e-sync-end.png")


if __name__ == "__main__":
    main()
