"""The harness of the display tests that drive the real program from Python. A Program is one
computer: the real program with its own home, XDG folders, D-Bus session and keyring, its pages
read through the accessibility bus (a11y_driver.py), its controls clicked with the real pointer,
its tray menu driven over D-Bus and its settings file read back. A Run is one test: its work
folder, its steps, its failure report and its cleanup.

Everything a test starts goes through `start` and is ended, in reverse order, when the Run ends,
together with the orphans handed to the test process as their subreaper: the daemons a session
bus activates outlive the bus, a program that ends or replaces itself leaves its web processes and
browsers behind, and PID 1 on the test machines does not reap them. The X display comes from
scripts/with-session.sh; every Program gets its own bus.
"""

import ctypes
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
STORE = os.path.join("app.vindle.desktop", "vindle.json")
TRAY_MENU = "/MenuBar"
BUTTONS = ("push button", "radio button", "toggle button", "menu item")
FIELDS = ("entry", "text", "password text")
# What the test's own session sets that a Program must not inherit: it gets a bus, a keyring and an
# accessibility bus of its own, and its toolkit must join that accessibility bus.
SESSION_VARIABLES = ("DBUS_SESSION_BUS_ADDRESS", "GNOME_KEYRING_CONTROL", "AT_SPI_BUS_ADDRESS", "NO_AT_BRIDGE")

children = []  # (name, Popen) of everything started here, ended in reverse order


class Failure(Exception):
    pass


def wait_for(seconds, what, check, interval=0.25):
    """Polls `check` until it answers something true and answers that; fails with `what` at the
    deadline."""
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


def end_children():
    for _, proc in reversed(children):
        if proc.poll() is None:
            proc.terminate()
            try:
                proc.wait(10)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
    children.clear()
    # Orphans handed to this process as its subreaper, zombies among them.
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


def click_at(x, y):
    """Clicks at (x, y) with the real pointer. A pointer already there is not moved: over a window,
    xdotool's --sync waits 15 s for a motion that never comes."""
    here = subprocess.run(["xdotool", "getmouselocation"], capture_output=True, text=True, check=True).stdout
    move = [] if here.startswith(f"x:{x} y:{y} ") else ["mousemove", "--sync", str(x), str(y)]
    subprocess.run(["xdotool", *move, "click", "1"], check=True)


def inside(box, area):
    """Whether a node's box starts inside `area` (x, y, width, height); any box when `area` is None."""
    if area is None:
        return True
    x, y, w, h = area
    return x <= box[0] < x + w and y <= box[1] < y + h


def shoot(artefacts, name):
    os.makedirs(artefacts, exist_ok=True)
    subprocess.run(["import", "-window", "root", os.path.join(artefacts, name)], check=False)


class Program:
    """One computer: its own folders, session bus, keyring and copy of the program, started from
    `binary` in `cwd`. `env` is laid over the environment of everything started for it."""

    def __init__(self, name, work, binary, cwd=None, env=None):
        self.name = name
        self.root = os.path.join(work, name)
        self.home = os.path.join(self.root, "home")
        self.env = {k: v for k, v in os.environ.items() if k not in SESSION_VARIABLES}
        self.env.update(HOME=self.home, XDG_DATA_HOME=os.path.join(self.root, "data"),
                        XDG_CONFIG_HOME=os.path.join(self.root, "config"), XDG_CACHE_HOME=os.path.join(self.root, "cache"),
                        XDG_RUNTIME_DIR=os.path.join(self.root, "run"), VINDLE_LOG="debug", **(env or {}))
        for d in ("home", "data", "config", "cache"):
            os.makedirs(os.path.join(self.root, d))
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700)
        self.binary = binary
        self.cwd = cwd
        self.stderr_path = os.path.join(work, f"program-{name}.log")
        self.program = None
        self.driver = None

    @property
    def store_path(self):
        return os.path.join(self.env["XDG_DATA_HOME"], STORE)

    @property
    def store_dir(self):
        return os.path.dirname(self.store_path)

    def ensure_session(self):
        """Brings up the computer's session bus and keyring, once: what must be on the bus before
        the program starts is started after this."""
        if "DBUS_SESSION_BUS_ADDRESS" not in self.env:
            self._start_session()

    def _start_session(self):
        bus = start(f"{self.name} bus", ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=self.env)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
        keyring = start(f"{self.name} keyring", ["gnome-keyring-daemon", "--unlock", "--components=secrets", "--foreground"],
                        stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=self.env)
        keyring.stdin.write(b"vindle-test\n")
        keyring.stdin.close()
        wait_for(60, f"the keyring of {self.name} on its bus",
                 lambda: "boolean true" in self.dbus("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                     "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"))

    def dbus(self, dest, path, method, *args):
        done = subprocess.run(["dbus-send", "--session", f"--dest={dest}", "--print-reply", path, method, *args],
                              env=self.env, capture_output=True, text=True, timeout=20)
        return done.stdout

    def write_state(self, state):
        """Writes `state` as the settings file's "state" value."""
        os.makedirs(self.store_dir, mode=0o700, exist_ok=True)
        with open(self.store_path, "w") as f:
            json.dump({"state": state}, f, ensure_ascii=False)

    def start_program(self, state=None, env=None):
        """Starts the program (after writing `state`, when given) and reads its pages from then on.
        The first start brings up the computer's session."""
        self.ensure_session()
        if state is not None:
            self.write_state(state)
        with open(self.stderr_path, "a") as log:
            self.program = start(f"{self.name} program", [self.binary], stdout=log, stderr=log,
                                 env=dict(self.env, **(env or {})), cwd=self.cwd)
        # A fresh driver for each run: the accessibility library keeps its list of applications, and
        # under load it can miss the new program joining the bus after the last one left.
        if self.driver is not None:
            self.driver.terminate()
            self.driver.communicate()
        self._start_driver()

    def _start_driver(self):
        address = wait_for(30, f"the accessibility bus of {self.name}",
                           lambda: re.search(r'string "([^"]+)"', self.dbus("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress")))
        self.driver = start(f"{self.name} a11y", ["/usr/bin/python3", os.path.join(HERE, "a11y_driver.py")],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                            env=dict(self.env, AT_SPI_BUS_ADDRESS=address.group(1)))

    def running(self):
        return self.program is not None and self.program.poll() is None

    def ended(self, seconds):
        """Waits for the program to end; answers its exit code."""
        try:
            return self.program.wait(seconds)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program of {self.name} did not end within {seconds} s") from None

    def log(self):
        try:
            with open(self.stderr_path, errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    # -- the pages, as assistive technology sees them ---------------------------------------------

    def nodes(self):
        if not self.running():
            raise Failure(f"the program of {self.name} ended with {self.program.returncode}")
        try:
            self.driver.stdin.write('{"op": "nodes"}\n')
            self.driver.stdin.flush()
            line = self.driver.stdout.readline()
        except BrokenPipeError:
            line = ""
        if not line:
            # The accessibility library can bring the driver down when an application leaves the
            # bus while it is being read (a program that replaces itself): start another.
            self.driver.wait()
            self._start_driver()
            return []
        answer = json.loads(line)
        return [] if "error" in answer else answer["nodes"]

    def text(self):
        return "\n".join(n["text"] or n["name"] for n in self.nodes())

    def showing(self, needle):
        """The first text on the pages that holds `needle`, or None."""
        return next((t for t in (n["text"] or n["name"] for n in self.nodes()) if needle in t), None)

    def wait_text(self, needle, seconds=60):
        """Waits for a text holding `needle`; answers that text."""
        return wait_for(seconds, f"{self.name} shows {needle!r}", lambda: self.showing(needle))

    def control(self, name, roles=BUTTONS, prefix=False, within=None):
        """The showing control called `name` (or whose name starts with it, with `prefix`), or None;
        with `within`, an (x, y, width, height) on the screen, only one that starts inside it."""
        for n in self.nodes():
            named = n["name"].startswith(name) if prefix else n["name"] == name
            if n["role"] in roles and named and n["box"] and n["box"][2] > 0 and inside(n["box"], within):
                return n
        return None

    def focused(self):
        """The innermost node that has the keyboard focus (its page's document has it too), or None."""
        return next((n for n in reversed(self.nodes()) if n.get("focused")), None)

    def click(self, name, seconds=60, **kwargs):
        self.click_node(wait_for(seconds, f"{self.name} shows the control {name!r}", lambda: self.control(name, **kwargs)))

    @staticmethod
    def click_node(node):
        """Clicks the middle of a node with the real pointer."""
        x, y, w, h = node["box"]
        click_at(x + w // 2, y + h // 2)

    # -- the tray menu, as a StatusNotifier host drives it ----------------------------------------

    def _bus_names(self):
        """The program's unique names on its session bus, found by its process id."""
        names = re.findall(r'string "(:[0-9.]+)"', self.dbus("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                              "org.freedesktop.DBus.ListNames"))
        return [n for n in names
                if re.search(rf"uint32 {self.program.pid}\b", self.dbus("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                                         "org.freedesktop.DBus.GetConnectionUnixProcessID", f"string:{n}"))]

    def _menu_call(self, name, method, *args):
        return subprocess.run(["gdbus", "call", "--session", "--timeout", "3", "--dest", name, "--object-path", TRAY_MENU,
                               "--method", f"com.canonical.dbusmenu.{method}", "--", *args],
                              env=self.env, capture_output=True, text=True, timeout=20)

    def tray_click(self, label, seconds=60):
        """Chooses the tray menu's item `label` (com.canonical.dbusmenu's Event "clicked")."""
        def item():
            # The program has more than one connection (the accessibility bridge's, the keyring
            # client's): the menu is on the one that knows the item.
            for name in self._bus_names():
                layout = self._menu_call(name, "GetLayout", "0", "-1", "['label']").stdout
                for m in re.finditer(r"<\((\d+), \{'label': <'(.*?)'>\}", layout):
                    if m.group(2) == label:
                        return name, m.group(1)
            return None

        name, item_id = wait_for(seconds, f"the tray menu of {self.name} offers {label!r}", item)
        clicked = self._menu_call(name, "Event", item_id, "clicked", '<"">', "0")
        if clicked.returncode != 0:
            raise Failure(f"choosing {label!r} in the tray menu failed: {clicked.stderr.strip()}")

    # -- the settings file -------------------------------------------------------------------------

    def state(self):
        try:
            with open(self.store_path) as f:
                return json.load(f)["state"]
        except (OSError, ValueError, KeyError, TypeError):
            return None

    def wait_state(self, what, check, seconds=60):
        return wait_for(seconds, f"{self.name}'s saved state: {what}", lambda: (lambda s: s is not None and check(s))(self.state()))

    def report(self):
        """What a failure prints about this computer: what its pages show and its log's end."""
        print(f"--- {self.name}: what its pages show")
        try:
            print(self.text() if self.program else "(not started)")
        except Exception as shown:
            print(f"(unreadable: {shown})")
        print(f"--- {self.name}: program log (last lines)")
        print("".join(self.log().splitlines(keepends=True)[-40:]))


def on_fresh_store(p, check, *args):
    """A step that runs `check(p, *args)` on an empty data folder of Program `p`, so that what one
    step left behind never reaches the next."""
    def step():
        shutil.rmtree(p.store_dir, ignore_errors=True)
        check(p, *args)
    return step


class Run:
    """One run of a display test, as a context: its work folder, the computers it reports on, its
    steps. Leaving it ends everything started and removes the folder; a Failure is told with a
    screenshot and what every computer shows, and exits 1.

        with Run("store", artefacts) as run:
            p = run.add(Program("a", run.work, binary))
            run.steps([("title", callable), ...])
    """

    def __init__(self, title, artefacts):
        self.title = title
        self.artefacts = artefacts
        self.machines = []
        self.work = None

    def __enter__(self):
        if not os.environ.get("DISPLAY"):
            raise SystemExit("run inside scripts/with-session.sh (no DISPLAY)")
        ctypes.CDLL(None, use_errno=True).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER
        self.work = tempfile.mkdtemp(prefix=f"vindle-{self.title}-e2e.")
        return self

    def add(self, machine):
        self.machines.append(machine)
        return machine

    def steps(self, steps):
        """Runs the steps in order; each one that passes is told with the time it took."""
        for name, step in steps:
            began = time.monotonic()
            step()
            print(f"ok: {name} ({time.monotonic() - began:.1f} s)", flush=True)

    def keep_log(self, machine):
        """Keeps a failed run's whole program log beside its screenshot: the report prints only its
        end, and what went wrong may lie earlier."""
        kept = os.path.join(self.artefacts, f"e2e-{self.title}-{machine.name}.log")
        try:
            shutil.copyfile(machine.stderr_path, kept)
            print(f"--- {machine.name}: the whole log is kept in {kept}")
        except OSError:
            pass  # a computer that never started has no log

    def __exit__(self, kind, error, traceback):
        failed = isinstance(error, Failure)
        try:
            if failed:
                shoot(self.artefacts, f"e2e-{self.title}-failure.png")
                print(f"FAIL: {error}")
                for m in self.machines:
                    m.report()
                    self.keep_log(m)
            elif error is None:
                print("PASS")
        finally:
            end_children()
            shutil.rmtree(self.work, ignore_errors=True)
        if failed:
            sys.exit(1)
        return False
