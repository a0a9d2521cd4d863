#!/usr/bin/env python3
"""Makes fake_browser.py the default web browser of a private test session.

    install_fake_browser.py --data-home DIR --config-home DIR [--log FILE] [--forge-first]

The program opens web addresses with GIO's default handler for the URI scheme, which GIO finds
through a desktop entry under $XDG_DATA_HOME/applications and the defaults of
$XDG_CONFIG_HOME/mimeapps.list. This writes both: "vindle-fake-browser.desktop", which runs
fake_browser.py with this interpreter, and a mimeapps.list that makes it the default for
x-scheme-handler/http and x-scheme-handler/https (an existing mimeapps.list there is replaced).
Run the program (or `gio open URL`) with XDG_DATA_HOME and XDG_CONFIG_HOME set to the same
directories. Both directories must be given: this never writes into a real user's home by default.
"""

import argparse
import os
import sys

DESKTOP_ID = "vindle-fake-browser.desktop"


def exec_quote(arg):
    """One argument of a desktop entry's Exec key: quoted by the entry rules when it needs to be,
    then escaped as a string value (backslashes doubled)."""
    if arg and not any(c in arg for c in ' \t\n"\'\\><~|&;$*?#()`='):
        quoted = arg
    else:
        quoted = '"' + "".join("\\" + c if c in '"`$\\' else c for c in arg) + '"'
    return quoted.replace("\\", "\\\\").replace("%", "%%")


def install(data_home, config_home, log=None, forge_first=False):
    browser = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fake_browser.py")
    command = [sys.executable, browser] + (["--log", os.path.abspath(log)] if log else [])
    command += ["--forge-first"] if forge_first else []
    applications = os.path.join(data_home, "applications")
    os.makedirs(applications, exist_ok=True)
    os.makedirs(config_home, exist_ok=True)
    with open(os.path.join(applications, DESKTOP_ID), "w", encoding="utf-8") as entry:
        entry.write("[Desktop Entry]\nType=Application\nName=Vindle test browser\nNoDisplay=true\n"
                    f"Exec={' '.join(exec_quote(a) for a in command)} %u\n"
                    "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n")
    with open(os.path.join(config_home, "mimeapps.list"), "w", encoding="utf-8") as defaults:
        defaults.write(f"[Default Applications]\nx-scheme-handler/http={DESKTOP_ID}\n"
                       f"x-scheme-handler/https={DESKTOP_ID}\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data-home", required=True, help="the session's XDG_DATA_HOME")
    parser.add_argument("--config-home", required=True, help="the session's XDG_CONFIG_HOME")
    parser.add_argument("--log", help="where the browser appends one JSON line per visit")
    parser.add_argument("--forge-first", action="store_true",
                        help="the browser sends forged callbacks before each visit (fake_browser.py)")
    args = parser.parse_args()
    install(args.data_home, args.config_home, args.log, args.forge_first)
    return 0


if __name__ == "__main__":
    sys.exit(main())
