#!/usr/bin/python3
"""The real program updating itself from a local update server, and its exports on disk.

1. A copy of the program (version 0.1.5) in a folder of its own is offered 0.1.6 by the stand-in
   update server (tools/update_server, HTTPS with a throw-away authority). The package is a small
   script standing in for the newer build, signed with a minisign key made here. The popup offers
   it; "Actualizar ahora" shows the download's progress; the executable is replaced and the
   process, started again in place, is the new file, in the environment the program was started
   with (not the renderer variable the program set for its own WebKit).
2. Another copy is offered a tampered package (the same signature over other bytes): the popup
   says the package failed its signature check (not the connection), the executable is byte for byte the old one and the program still runs.
   A third is offered 0.1.6 whose package is a genuine, correctly signed build of 0.1.4 (its
   signature's trusted comment names 0.1.4 and its own file): it is refused the same way.
3. That copy's data tab saves the JSON export twice in the download folder: "vindle.json", then
   "vindle (2).json", both parse, and the panel tells the folder and the name each one got. An
   export that cannot be saved is told to the user.

Controls are found through the accessibility bus (a11y_driver.py) and clicked with xdotool. The
program reads the updater's settings from VINDLE_UPDATER_ENDPOINT, VINDLE_UPDATER_PUBKEY and
VINDLE_EXTRA_CA_FILE. Screenshots go to ARTEFACTS.

    update_program_e2e.py VINDLE_BINARY ARTEFACTS

Runs inside scripts/with-session.sh, which provides the X display; every copy gets its own bus.
"""

import base64
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import time

from program_harness import HERE, Failure, Program, Run, shoot, start, wait_for

SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
UPDATE_SERVER = os.path.join(SOURCE, "tools", "update_server", "update_server.py")
NEXT = "0.1.6"
# Slow enough that the download shows several steps of progress (the package is about 240 KB).
RATE = 48_000
OFFER = "Hay una versión nueva de Vindle"
DOWNLOADING = "Bajando la versión nueva…"
# A package refused for its signature is not a connection problem, and the popup says which it was.
REFUSED = "No se pudo actualizar. La actualización no pasó la verificación de su firma: no se instaló nada."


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

    def package(self, name, body, version=NEXT):
        """Writes and signs a package as release tooling does: the trusted comment names the file
        and the version (docs/update-manifest.md). Answers its path and the signature as the
        manifest carries it."""
        path = os.path.join(self.root, name)
        with open(path, "wb") as f:
            f.write(body)
        comment = f"timestamp:{int(time.time())} file:{name} version:{version}"
        subprocess.run(["minisign", "-S", "-s", self.key, "-m", path, "-t", comment], check=True, capture_output=True)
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
    """The newer build's stand-in: it says which file runs as which process, and the renderer
    variable it was started with ("unset" when none), then stays alive as a restarted program
    would, until the test ends it: by its PID once it has read the marker, or with the other
    orphans the harness reaps when the test ends (`end_children`)."""
    head = (f'#!/bin/sh\nprintf "%s %s %s\\n" "$0" "$$" "${{WEBKIT_DISABLE_DMABUF_RENDERER-unset}}"'
            f' > "{marker}"\nexec sleep infinity\n')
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


class Copy(Program):
    """One copy of the program installed in a folder of its own and run from there."""

    def __init__(self, name, work, binary, release):
        app_dir = os.path.join(work, name, "app")
        os.makedirs(app_dir)
        self.exe = os.path.join(app_dir, "vindle")
        shutil.copy2(binary, self.exe)
        super().__init__(name, work, self.exe, cwd=app_dir, env=release.env())
        self.env.pop("WEBKIT_DISABLE_DMABUF_RENDERER", None)  # the program's choice, not the user's
        self.app_dir = app_dir
        self.original = sha256(self.exe)
        self.downloads = os.path.join(self.home, "Downloads")
        self.marker = os.path.join(self.root, "restarted")


def check_update_installs(copy, package, artefacts):
    copy.start_program(state=STATE)
    copy.wait_text(OFFER, seconds=120)
    if not copy.showing(f"Versión {NEXT} · tenés la 0.1.5"):
        raise Failure(f"the offer does not name both versions: {copy.text()}")
    shoot(artefacts, "e2e-update-offer.png")
    copy.click("Actualizar ahora")
    percents = set()
    shot = False

    def restarted():
        nonlocal shot
        line = copy.showing(DOWNLOADING)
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
        path, pid, renderer = f.read().split()
    if (path, int(pid)) != (copy.exe, copy.program.pid):
        raise Failure(f"the restarted process is {path} as {pid}, not {copy.exe} as {copy.program.pid}")
    # The program chose the renderer for its own WebKit; the copy it restarts chooses afresh.
    if renderer != "unset":
        raise Failure(f"the restarted copy was started with WEBKIT_DISABLE_DMABUF_RENDERER={renderer}")
    if sha256(copy.exe) != sha256(package) or not os.access(copy.exe, os.X_OK):
        raise Failure("the executable is not the downloaded package")
    leftovers = [f for f in os.listdir(copy.app_dir) if f != "vindle"]
    if leftovers:
        raise Failure(f"the update left files beside the program: {leftovers}")
    print(f"progress seen: {sorted(percents, key=int)} %", flush=True)


def check_tampered_update_refused(copy, artefacts, shot="e2e-update-refused.png"):
    copy.start_program(state=STATE)
    copy.wait_text(OFFER, seconds=120)
    copy.click("Actualizar ahora")
    copy.wait_text(REFUSED, seconds=60)
    shoot(artefacts, shot)
    if sha256(copy.exe) != copy.original:
        raise Failure("the refused update changed the executable")
    if not copy.running() or os.readlink(f"/proc/{copy.program.pid}/exe") != copy.exe:
        raise Failure("the program does not run its own executable any more")
    leftovers = [f for f in os.listdir(copy.app_dir) if f != "vindle"]
    if leftovers:
        raise Failure(f"the refused update left files beside the program: {leftovers}")
    copy.click("Más tarde")


def check_exports_saved(copy, artefacts):
    copy.click("Ajustes")
    copy.click("Datos", prefix=True)
    for n, name in ((1, "vindle.json"), (2, "vindle (2).json")):
        copy.click("JSON")
        wait_for(60, f"export {n} in the download folder",
                 lambda: len([f for f in os.listdir(copy.downloads) if f.endswith(".json")]) >= n
                 if os.path.isdir(copy.downloads) else False)
        copy.wait_text(f"Guardado en Downloads: {name}", seconds=60)
    saved = sorted(f for f in os.listdir(copy.downloads))
    if saved != ["vindle (2).json", "vindle.json"]:
        raise Failure(f"the download folder holds {saved}")
    documents = []
    for name in saved:
        with open(os.path.join(copy.downloads, name)) as f:
            documents.append(json.load(f))
    if documents[0] != documents[1] or list(documents[0]) != ["folders", "lists", "items", "notes"]:
        raise Failure("the two exports differ or are not the data document")
    shoot(artefacts, "e2e-export-saved.png")

    # A download folder that cannot be made (a file stands in its place, which stops root too).
    shutil.move(copy.downloads, copy.downloads + ".saved")
    with open(copy.downloads, "w") as f:
        f.write("not a folder")
    copy.click("JSON")
    copy.wait_text("No se pudo guardar vindle.json", seconds=60)


def publish_tampered(release, marker):
    """Publishes a package whose signature was made over other bytes."""
    body = bytearray(stand_in(marker))
    _, signature = release.package("vindle-0.1.6-signed", bytes(body))
    body[-2] ^= 0x01
    with open(os.path.join(release.root, "vindle-0.1.6-tampered"), "wb") as f:
        f.write(body)
    release.publish("vindle-0.1.6-tampered", signature)


def publish_older_as_newer(release, marker):
    """Offers as 0.1.6 a build of 0.1.4 with its own genuine signature."""
    _, signature = release.package("vindle-0.1.4", stand_in(marker), version="0.1.4")
    release.publish("vindle-0.1.4", signature)


def main():
    binary, artefacts = sys.argv[1], sys.argv[2]
    with Run("update", artefacts) as run:
        release = Release(run.work)
        good = run.add(Copy("updated", run.work, binary, release))
        bad = run.add(Copy("refused", run.work, binary, release))
        older = run.add(Copy("older", run.work, binary, release))

        def update_installs():
            package, signature = release.package("vindle-0.1.6", stand_in(good.marker))
            release.publish("vindle-0.1.6", signature)
            check_update_installs(good, package, artefacts)
            good.program.terminate()

        def tampered_refused():
            publish_tampered(release, bad.marker)
            check_tampered_update_refused(bad, artefacts)

        def older_refused():
            publish_older_as_newer(release, older.marker)
            check_tampered_update_refused(older, artefacts, "e2e-update-older-refused.png")
            older.program.terminate()

        run.steps([
            ("a signed update is installed and started", update_installs),
            ("a tampered update is refused and changes nothing", tampered_refused),
            ("an older signed build offered as newer is refused and changes nothing", older_refused),
            ("two JSON exports in the download folder", lambda: check_exports_saved(bad, artefacts)),
        ])


if __name__ == "__main__":
    main()
