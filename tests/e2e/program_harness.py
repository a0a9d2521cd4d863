"""Shared pieces of the display tests that drive the real program from Python: waiting, the
processes a test starts (all ended by PID at the end, orphans included), screenshots, and the
program's pages as assistive technology reads them (a11y_driver.py on the accessibility bus),
with controls clicked by the real pointer.

The test process makes itself the subreaper of what it starts (`become_subreaper`), so processes
orphaned by a program that ended or replaced itself come back to it and are ended too.
"""

import ctypes
import json
import os
import re
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
BUTTONS = ("push button", "radio button", "toggle button", "menu item")

children = []  # (name, Popen) of everything started here, ended in reverse order


class Failure(Exception):
    pass


def wait_for(seconds, what, check, interval=0.25):
    """Polls `check` until it answers something true; fails with `what` at the deadline."""
    until = time.monotonic() + seconds
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() > until:
            raise Failure(f"timed out: {what}")
        time.sleep(interval)


def start(name, argv, **kwargs):
    proc = subprocess.Popen(argv, **kwargs)
    children.append((name, proc))
    return proc


def become_subreaper():
    ctypes.CDLL(None, use_errno=True).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER


def end_children():
    for _, proc in reversed(children):
        if proc.poll() is None:
            proc.terminate()
            try:
                proc.wait(10)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
    # Orphans handed to this process as their subreaper (browsers, daemons' children, the web
    # processes of a program that replaced itself).
    for pid_dir in os.listdir("/proc"):
        if not pid_dir.isdigit():
            continue
        try:
            with open(f"/proc/{pid_dir}/stat") as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            continue
        if ppid == os.getpid():
            try:
                os.kill(int(pid_dir), signal.SIGTERM)
                os.waitpid(int(pid_dir), 0)
            except (OSError, ChildProcessError):
                pass


def shoot(artefacts, name):
    os.makedirs(artefacts, exist_ok=True)
    subprocess.run(["import", "-window", "root", os.path.join(artefacts, name)], check=False)


def a11y_address(env):
    """The accessibility bus of the session in `env`, or None while it is not up."""
    done = subprocess.run(["dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply", "/org/a11y/bus",
                           "org.a11y.Bus.GetAddress"], env=env, capture_output=True, text=True, timeout=20)
    found = re.search(r'string "([^"]+)"', done.stdout)
    return found.group(1) if found else None


class Pages:
    """The pages of the programs of one session, as the accessibility bus shows them."""

    def __init__(self, name, env):
        self.name = name
        self.env = env
        self.driver = None
        self.start_driver()

    def start_driver(self):
        address = wait_for(30, f"the accessibility bus of {self.name}", lambda: a11y_address(self.env))
        self.driver = start(f"{self.name} a11y", ["/usr/bin/python3", os.path.join(HERE, "a11y_driver.py")],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                            env=dict(self.env, AT_SPI_BUS_ADDRESS=address))

    def nodes(self):
        try:
            self.driver.stdin.write('{"op": "nodes"}\n')
            self.driver.stdin.flush()
            line = self.driver.stdout.readline()
        except BrokenPipeError:
            line = ""
        if not line:
            # The accessibility library can bring the driver down when an application leaves the
            # bus while it is being read (a program that ends or replaces itself): start another.
            self.driver.wait()
            self.start_driver()
            return []
        answer = json.loads(line)
        return [] if "error" in answer else answer["nodes"]

    def texts(self):
        return [n["text"] or n["name"] for n in self.nodes()]

    def showing(self, needle):
        """The first text that holds `needle`, or None."""
        return next((t for t in self.texts() if needle in t), None)

    def control(self, name, roles=BUTTONS, exact=True):
        for n in self.nodes():
            named = n["name"] == name if exact else n["name"].startswith(name)
            if n["role"] in roles and named and n["box"] and n["box"][2] > 0:
                return n
        return None

    def click(self, name, seconds=30, **kwargs):
        node = wait_for(seconds, f"{self.name} shows the control {name!r}", lambda: self.control(name, **kwargs))
        x, y, w, h = node["box"]
        subprocess.run(["xdotool", "mousemove", "--sync", str(x + w // 2), str(y + h // 2), "click", "1"], check=True)


def need_display():
    if not os.environ.get("DISPLAY"):
        sys.exit("run inside scripts/with-session.sh (no DISPLAY)")
