#!/usr/bin/python3
"""The real program's tray on a desktop whose panel hosts StatusNotifierItems, played by a watcher
and host of the test's own (sni_watcher.py) on the program's session bus, with trayer running
beside it:

1. The program registers its item with the watcher; the item reads id "vindle", title and tooltip
   "Vindle", status "Active", its 64 x 64 violet image, and the menu's object path. While the
   watcher holds the item, no XEmbed icon is put up in trayer.
2. `Activate`, as the host calls it on a primary click, hides the shown panel and shows it again.
3. The menu read through com.canonical.dbusmenu (GetLayout) has the eight rows in order, and
   "clicked" on "Nueva nota" (Event) shows the hidden panel.
4. When the watcher leaves the bus the XEmbed icon appears in trayer; when a watcher comes back
   the item registers with it again, and the XEmbed icon stays until that watcher has a host.
5. "Salir de Vindle" clicked through dbusmenu ends the program with code 0.

    tray_status_notifier_e2e.py VINDLE_BINARY ARTEFACTS

Runs inside scripts/with-session.sh, which provides the X display; the program gets its own bus.
"""

import os
import signal
import subprocess
import sys

from gi.repository import Gio, GLib

from program_harness import HERE, Failure, Program, Run, shoot, start, wait_for
from x11_windows import window_tree

ITEM = "/StatusNotifierItem"
ITEM_INTERFACE = "org.kde.StatusNotifierItem"
MENU_INTERFACE = "com.canonical.dbusmenu"
ROWS = ["Mostrar u ocultar Vindle", "Captura rápida", "Nueva nota", "-", "Pausar o reanudar sincronización",
        "Ajustes", "-", "Salir de Vindle"]


class Watcher:
    """sni_watcher.py on the program's bus; `registered` waits for the next item it takes."""

    def __init__(self, p, *args):
        self.proc = start("watcher", [sys.executable, os.path.join(HERE, "sni_watcher.py"), *args],
                          stdout=subprocess.PIPE, text=True, env=p.env)
        if self.proc.stdout.readline().strip() != "watching":
            raise Failure("the test's StatusNotifierWatcher did not take its name")

    def registered(self):
        """The (service, sender) of the next registration; the watcher answers as it comes."""
        line = self.proc.stdout.readline().split()
        if len(line) != 3 or line[0] != "registered":
            raise Failure(f"the watcher ended before an item registered: {line}")
        return line[1], line[2]

    def leave(self):
        self.proc.terminate()
        self.proc.wait(10)


def viewable(wid):
    return "IsViewable" in subprocess.run(["xwininfo", "-id", wid], capture_output=True, text=True).stdout


def xembed_icon_shown():
    """Our XEmbed icon is shown: its window (of class "vindle" "vindle") is embedded in trayer and
    mapped."""
    tree = window_tree()
    return any(viewable(line.split()[0]) for line in tree.splitlines() if '"Vindle": ("vindle" "vindle")' in line)


def panel_mapped():
    """The panel window is viewable (the island and the popup share its title but stay off the
    taskbar)."""
    roots = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True, check=True).stdout
    for line in roots.splitlines():
        if '"Vindle": ("vindle" "Vindle")' not in line:
            continue
        wid = line.split()[0]
        state = subprocess.run(["xprop", "-id", wid, "_NET_WM_STATE"], capture_output=True, text=True).stdout
        if viewable(wid) and "SKIP_TASKBAR" not in state:
            return True
    return False


def main():
    binary, artefacts = sys.argv[1], sys.argv[2]
    with Run("tray-sni", artefacts) as run:
        p = run.add(Program("tray", run.work, binary))
        p.ensure_session()
        bus = Gio.DBusConnection.new_for_address_sync(
            p.env["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        start("trayer", ["trayer", "--edge", "top", "--align", "left", "--widthtype", "pixel", "--width", "200",
                         "--height", "32"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        watcher = Watcher(p)
        item = {}

        def call(dest, path, interface, method, args, reply="()"):
            return bus.call_sync(dest, path, interface, method, args, GLib.VariantType(reply),
                                 Gio.DBusCallFlags.NONE, 5000, None).unpack()

        def registers():
            # Past onboarding: only the panel of the app's own stage is shown and hidden by a toggle.
            p.start_program(state={"stage": "app", "localOnly": True})
            service, sender = watcher.registered()
            if service != sender:
                raise Failure(f"the item registered as {service!r} from {sender!r}")
            item["name"] = sender
            wait_for(120, "the panel page is ready", lambda: "page ready: main" in p.log())

        def reads_as_vindle():
            props = call(item["name"], ITEM, "org.freedesktop.DBus.Properties", "GetAll",
                         GLib.Variant("(s)", (ITEM_INTERFACE,)), "(a{sv})")[0]
            seen = {k: props[k] for k in ("Id", "Title", "Status", "ItemIsMenu", "Menu")}
            want = {"Id": "vindle", "Title": "Vindle", "Status": "Active", "ItemIsMenu": False, "Menu": "/MenuBar"}
            if seen != want:
                raise Failure(f"the item reads {seen}, not {want}")
            if props["ToolTip"][2] != "Vindle":
                raise Failure(f"the item's tooltip is {props['ToolTip']!r}")
            pixmaps = props["IconPixmap"]
            if [(w, h, len(argb)) for w, h, argb in pixmaps] != [(64, 64, 64 * 64 * 4)]:
                raise Failure(f"the item's image: {[(w, h, len(argb)) for w, h, argb in pixmaps]}")
            argb = pixmaps[0][2]
            body = list(argb[(40 * 64 + 32) * 4:(40 * 64 + 32) * 4 + 4])
            if body != [255, 106, 31, 240]:
                raise Failure(f"the image's body is ARGB {body}, not the opaque violet")
            if xembed_icon_shown():
                raise Failure("an XEmbed icon is in trayer while the watcher holds the item")

        def activate_toggles():
            wait_for(60, "the panel is shown at start", panel_mapped)
            call(item["name"], ITEM, ITEM_INTERFACE, "Activate", GLib.Variant("(ii)", (10, 10)))
            wait_for(60, "Activate hides the panel", lambda: not panel_mapped())
            call(item["name"], ITEM, ITEM_INTERFACE, "Activate", GLib.Variant("(ii)", (10, 10)))
            wait_for(60, "Activate shows the panel again", panel_mapped)
            shoot(artefacts, "tray-sni-activated.png")

        def menu_rows():
            _, layout = call(item["name"], "/MenuBar", MENU_INTERFACE, "GetLayout",
                             GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))")
            rows = [(child[0], child[1].get("label", "-" if child[1].get("type") == "separator" else None))
                    for child in layout[2]]
            return rows

        def menu_over_dbusmenu():
            rows = menu_rows()
            if [label for _, label in rows] != ROWS:
                raise Failure(f"the menu's rows: {rows}")
            item["rows"] = dict((label, ident) for ident, label in rows)
            call(item["name"], ITEM, ITEM_INTERFACE, "Activate", GLib.Variant("(ii)", (10, 10)))
            wait_for(60, "Activate hides the panel", lambda: not panel_mapped())
            click("Nueva nota")
            wait_for(60, '"Nueva nota" shows the panel', panel_mapped)

        def click(label):
            call(item["name"], "/MenuBar", MENU_INTERFACE, "Event",
                 GLib.Variant("(isvu)", (item["rows"][label], "clicked", GLib.Variant("s", ""), 0)))

        def follows_the_watcher():
            watcher.leave()
            wait_for(60, "the XEmbed icon appears in trayer once the watcher is gone", xembed_icon_shown)
            shoot(artefacts, "tray-sni-xembed-fallback.png")
            again = Watcher(p, "--no-host")
            service, _ = again.registered()
            if service != item["name"]:
                raise Failure(f"the item registered again as {service!r}")
            wait_for(60, "the program asks whether the watcher has a host",
                     lambda: "no StatusNotifier host to show the icon" in p.log())
            if not xembed_icon_shown():
                raise Failure("the XEmbed icon went while the new watcher has no host to show the item")
            again.proc.send_signal(signal.SIGUSR1)
            wait_for(60, "the XEmbed icon goes once the watcher's host comes", lambda: not xembed_icon_shown())

        def quits():
            click("Salir de Vindle")
            code = p.ended(15)
            if code != 0:
                raise Failure(f'"Salir de Vindle" ended the program with code {code}')

        run.steps([
            ("the item registers with the watcher", registers),
            ("it reads as Vindle with its image, and no XEmbed icon is up", reads_as_vindle),
            ("Activate toggles the panel", activate_toggles),
            ("the menu's rows over dbusmenu, and a click on one", menu_over_dbusmenu),
            ("the XEmbed icon stands in while no host shows the item", follows_the_watcher),
            ('"Salir de Vindle" over dbusmenu quits', quits),
        ])


if __name__ == "__main__":
    main()
