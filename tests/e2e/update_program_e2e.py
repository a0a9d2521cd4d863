#!/usr/bin/python3
"""The real program updating itself from a local update server, and its exports on disk.

1. A copy of the program (version 0.1.5) in a folder of its own is offered 0.1.6 by the stand-in
   update server (tools/update_server, HTTPS with a throw-away authority). The package is a small
   script standing in for the newer build, signed with a minisign key made here. The popup offers
   it; "Actualizar ahora" shows the download's progress; the executable is replaced and the
   process, started again in place, is the new file.
2. Another copy is offered a tampered package (the same signature over other bytes): the popup
   says the update failed, the executable is byte for byte the old one and the program still runs.
3. That copy's data tab saves the JSON export twice in the download folder: "vindle.json", then
   "vindle (2).json", and both parse. An export that cannot be saved is told to the user.

Controls are found through the accessibility bus (a11y_driver.py) and clicked with xdotool. The
program reads the updater's settings from VINDLE_UPDATER_ENDPOINT, VINDLE_UPDATER_PUBKEY and
VINDLE_EXTRA_CA_FILE. Screenshots go to ARTEFACTS.

    update_program_e2e.py VINDLE_BINARY ARTEFACTS

Runs inside scripts/with-session.sh (X display, D-Bus session).
"""

import base64
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

from program_harness import Failure, Pages, become_subreaper, end_children, need_display, shoot, start, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
UPDATE_SERVER = os.path.join(SOURCE, "tools", "update_server", "update_server.py")
NEXT = "0.1.6"
# Slow enough that the download shows several steps of progress (the package is about 240 KB).
RATE = 48_000
OFFER = "Hay una versión nueva de Vindle"
DOWNLOADING = "Bajando la versión nueva…"
FAILED = "No se pudo actualizar. Revisá tu conexión y probá de nuevo."


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


class Release:
    """The update server's folder: a key pair, signed packages and the manifest naming one."""

    def __init__(self, work):
        self.root = os.path.join(work, "server")
        os.makedirs(os.path.join(self.root, "updates"))
        keys = os.path.join(work, "keys")
        os.makedirs(keys)
        self.key = os.path.join(keys, "vindle.key")
        pub = os.path.join(keys, "vindle.pub")
        subprocess.run(["minisign", "-G", "-W", "-p", pub, "-s", self.key], check=True, capture_output=True)
        with open(pub, "rb") as f:
            self.public_key = base64.b64encode(f.read()).decode()
        tls = os.path.join(work, "tls")
        server = start("update server", [sys.executable, UPDATE_SERVER, "--root", self.root, "--tls-dir", tls, "--port", "0"],
                       stdout=subprocess.PIPE, text=True)
        self.port = int(server.stdout.readline())
        self.ca_file = os.path.join(tls, "ca.pem")

    def package(self, name, body):
        """Writes and signs a package; answers its path and the signature as the manifest carries it."""
        path = os.path.join(self.root, name)
        with open(path, "wb") as f:
            f.write(body)
        subprocess.run(["minisign", "-S", "-s", self.key, "-m", path], check=True, capture_output=True)
        with open(path + ".minisig", "rb") as f:
            return path, base64.b64encode(f.read()).decode()

    def publish(self, name, signature):
        manifest = {
            "version": NEXT,
            "notes": "Arreglos y mejoras.",
            "pub_date": "2026-03-01T10:00:00Z",
            "platforms": {f"linux-{os.uname().machine}": {
                "url": f"https://127.0.0.1:{self.port}/{name}?rate={RATE}", "signature": signature}},
        }
        with open(os.path.join(self.root, "updates", "latest.json"), "w") as f:
            json.dump(manifest, f)

    def env(self):
        return {"VINDLE_UPDATER_ENDPOINT": f"https://127.0.0.1:{self.port}/updates/latest.json",
                "VINDLE_UPDATER_PUBKEY": self.public_key, "VINDLE_EXTRA_CA_FILE": self.ca_file}


def stand_in(marker):
    """The newer build's stand-in: it says which file runs as which process, then waits."""
    head = f'#!/bin/sh\nprintf "%s %s\\n" "$0" "$$" > "{marker}"\nexec sleep 600\n'
    padding = "".join(f"# {hashlib.sha256(str(i).encode()).hexdigest()}\n" for i in range(3600))
    return (head + padding).encode()


# A local-only user past onboarding, so the panel opens at once.
STATE = {
    "stage": "app", "localOnly": True, "account": None, "collapsed": False,
    "settings": {"side": "right", "autostart": False, "theme": "dark"},
    "data": {"folders": {}, "notes": {}, "items": {},
             "lists": {"l1": {"id": "l1", "name": "Tareas", "type": "tareas", "icon": "listTodo", "color": "violeta",
                              "folderId": None, "order": 0, "updatedAt": 1}}},
}


class Copy:
    """One copy of the program in a folder of its own, with its own home, run from there."""

    def __init__(self, name, work, binary, release):
        self.name = name
        self.root = os.path.join(work, name)
        self.app_dir = os.path.join(self.root, "app")
        self.exe = os.path.join(self.app_dir, "vindle")
        os.makedirs(self.app_dir)
        shutil.copy2(binary, self.exe)
        self.original = sha256(self.exe)
        home = os.path.join(self.root, "home")
        self.env = {k: v for k, v in os.environ.items() if k not in ("NO_AT_BRIDGE", "AT_SPI_BUS_ADDRESS")}
        self.env.update(release.env(), HOME=home, XDG_DATA_HOME=os.path.join(self.root, "data"),
                        XDG_CONFIG_HOME=os.path.join(self.root, "config"), XDG_CACHE_HOME=os.path.join(self.root, "cache"),
                        XDG_RUNTIME_DIR=os.path.join(self.root, "run"), VINDLE_LOG="debug")
        for d in (home, self.env["XDG_CONFIG_HOME"], self.env["XDG_CACHE_HOME"]):
            os.makedirs(d)
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700)
        store = os.path.join(self.env["XDG_DATA_HOME"], "app.vindle.desktop")
        os.makedirs(store, mode=0o700)
        with open(os.path.join(store, "vindle.json"), "w") as f:
            json.dump({"state": STATE}, f)
        self.downloads = os.path.join(home, "Downloads")
        self.log_path = os.path.join(self.root, "program.log")
        self.marker = os.path.join(self.root, "restarted")
        self.program = None
        self.pages = None

    def start(self):
        with open(self.log_path, "w") as log:
            self.program = start(f"{self.name} program", [self.exe], stdout=log, stderr=log, env=self.env, cwd=self.app_dir)
        self.pages = Pages(self.name, self.env)

    def running(self):
        return self.program.poll() is None

    def log_tail(self):
        try:
            with open(self.log_path, errors="replace") as f:
                return "".join(f.readlines()[-30:])
        except OSError:
            return ""


def check_update_installs(copy, release, package, artefacts):
    copy.start()
    wait_for(40, "the popup offers 0.1.6", lambda: copy.pages.showing(OFFER))
    if not copy.pages.showing(f"Versión {NEXT} · tenés la 0.1.5"):
        raise Failure(f"the offer does not name both versions: {copy.pages.texts()}")
    shoot(artefacts, "e2e-update-offer.png")
    copy.pages.click("Actualizar ahora")
    percents = set()
    shot = False

    def restarted():
        nonlocal shot
        line = copy.pages.showing(DOWNLOADING)
        if line:
            percents.update(re.findall(r"(\d+) %", line))
            if not shot and len(percents) > 1:
                shoot(artefacts, "e2e-update-progress.png")
                shot = True
        return os.path.exists(copy.marker) and os.path.getsize(copy.marker) > 0

    wait_for(60, "the program restarts as the new file", restarted, interval=0.1)
    if len(percents) < 2:
        raise Failure(f"the download showed no progress: {sorted(percents)}")
    with open(copy.marker) as f:
        path, pid = f.read().split()
    if (path, int(pid)) != (copy.exe, copy.program.pid):
        raise Failure(f"the restarted process is {path} as {pid}, not {copy.exe} as {copy.program.pid}")
    if sha256(copy.exe) != sha256(package) or not os.access(copy.exe, os.X_OK):
        raise Failure("the executable is not the downloaded package")
    leftovers = [f for f in os.listdir(copy.app_dir) if f != "vindle"]
    if leftovers:
        raise Failure(f"the update left files beside the program: {leftovers}")
    print(f"progress seen: {sorted(percents, key=int)} %", flush=True)


def check_tampered_update_refused(copy, artefacts):
    copy.start()
    wait_for(40, "the popup offers 0.1.6", lambda: copy.pages.showing(OFFER))
    copy.pages.click("Actualizar ahora")
    wait_for(60, "the popup says the update failed", lambda: copy.pages.showing(FAILED))
    shoot(artefacts, "e2e-update-refused.png")
    if sha256(copy.exe) != copy.original:
        raise Failure("the refused update changed the executable")
    if not copy.running() or os.readlink(f"/proc/{copy.program.pid}/exe") != copy.exe:
        raise Failure("the program does not run its own executable any more")
    leftovers = [f for f in os.listdir(copy.app_dir) if f != "vindle"]
    if leftovers:
        raise Failure(f"the refused update left files beside the program: {leftovers}")
    copy.pages.click("Más tarde")


def check_exports_saved(copy, artefacts):
    copy.pages.click("Ajustes")
    copy.pages.click("Datos", exact=False)
    for n in (1, 2):
        copy.pages.click("JSON")
        wait_for(20, f"export {n} in the download folder",
                 lambda: len([f for f in os.listdir(copy.downloads) if f.endswith(".json")]) >= n
                 if os.path.isdir(copy.downloads) else False)
    saved = sorted(f for f in os.listdir(copy.downloads))
    if saved != ["vindle (2).json", "vindle.json"]:
        raise Failure(f"the download folder holds {saved}")
    documents = []
    for name in saved:
        with open(os.path.join(copy.downloads, name)) as f:
            documents.append(json.load(f))
    if documents[0] != documents[1] or list(documents[0]) != ["folders", "lists", "items", "notes"]:
        raise Failure("the two exports differ or are not the data document")
    wait_for(10, "the export's notice", lambda: copy.pages.showing("Exportado como vindle.json"))
    shoot(artefacts, "e2e-export-saved.png")

    # A download folder that cannot be made (a file stands in its place, which stops root too).
    shutil.move(copy.downloads, copy.downloads + ".saved")
    with open(copy.downloads, "w") as f:
        f.write("not a folder")
    copy.pages.click("JSON")
    wait_for(20, "the notice that the export was not saved", lambda: copy.pages.showing("No se pudo guardar vindle.json"))


def main():
    binary, artefacts = sys.argv[1], sys.argv[2]
    need_display()
    become_subreaper()
    work = tempfile.mkdtemp(prefix="vindle-update-e2e.")
    copies = []
    try:
        release = Release(work)
        good = Copy("updated", work, binary, release)
        bad = Copy("refused", work, binary, release)
        copies = [good, bad]
        package, signature = release.package("vindle-0.1.6", stand_in(good.marker))
        release.publish("vindle-0.1.6", signature)
        check_update_installs(good, release, package, artefacts)
        print("ok: a signed update is installed and started", flush=True)
        good.program.terminate()

        body = bytearray(stand_in(bad.marker))
        _, signature = release.package("vindle-0.1.6-signed", bytes(body))
        body[-2] ^= 0x01
        with open(os.path.join(release.root, "vindle-0.1.6-tampered"), "wb") as f:
            f.write(body)
        release.publish("vindle-0.1.6-tampered", signature)
        check_tampered_update_refused(bad, artefacts)
        print("ok: a tampered update is refused and changes nothing", flush=True)
        check_exports_saved(bad, artefacts)
        print("ok: two JSON exports in the download folder", flush=True)
        print("PASS")
    except Failure as e:
        shoot(artefacts, "e2e-update-failure.png")
        print(f"FAIL: {e}")
        for c in copies:
            print(f"--- {c.name}: program log (last lines)\n{c.log_tail()}")
            if c.pages and c.pages.driver.poll() is None:
                print(f"--- {c.name}: what its pages show\n" + "\n".join(c.pages.texts()))
        sys.exit(1)
    finally:
        end_children()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
