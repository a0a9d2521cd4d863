#!/usr/bin/python3
"""A cancelled sign-in in the real program, against the fake Google server: the user starts the
sign-in, presses "Cancelar" while the browser is still at Google, the browser's redirect for that
attempt comes late, and the user starts again at once. The cancelled attempt's listener is closed
by then (its redirect finds nobody), and the next attempt signs in with its own redirect; the
panel never shows the text of a foreign answer.

The browser here only notes each address the program opens; the test plays the browser's visit
(fake_browser.visit: the consent page, then its redirect to the program's listener) when the
person would.

    sign_in_cancel_e2e.py VINDLE_BINARY ARTEFACTS

Runs inside scripts/with-session.sh, which provides the X display.
"""

import os
import socket
import sys
from urllib.parse import parse_qs, urlsplit

from program_harness import Failure, Program, Run, wait_for
from sync_program_e2e import FAKE_GOOGLE, FakeGoogle

sys.path.insert(0, FAKE_GOOGLE)
from fake_browser import visit  # noqa: E402
from install_fake_browser import DESKTOP_ID, exec_quote  # noqa: E402

OTHER_ATTEMPT = "no coincide con este intento"
WAITING = "Terminá de iniciar sesión en tu navegador"


def with_noting_browser(machine):
    """Makes the machine's default browser a script that appends each address to a file."""
    machine.addresses = os.path.join(machine.root, "addresses")
    script = os.path.join(machine.root, "noting_browser.py")
    with open(script, "w", encoding="utf-8") as f:
        f.write("import sys\n"
                f"with open({machine.addresses!r}, 'a', encoding='utf-8') as log:\n"
                "    log.write(sys.argv[1] + '\\n')\n")
    applications = os.path.join(machine.env["XDG_DATA_HOME"], "applications")
    os.makedirs(applications, exist_ok=True)
    with open(os.path.join(applications, DESKTOP_ID), "w", encoding="utf-8") as entry:
        entry.write("[Desktop Entry]\nType=Application\nName=Noting browser\nNoDisplay=true\n"
                    f"Exec={exec_quote(sys.executable)} {exec_quote(script)} %u\n"
                    "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n")
    with open(os.path.join(machine.env["XDG_CONFIG_HOME"], "mimeapps.list"), "w", encoding="utf-8") as defaults:
        defaults.write(f"[Default Applications]\nx-scheme-handler/http={DESKTOP_ID}\n"
                       f"x-scheme-handler/https={DESKTOP_ID}\n")
    return machine


def addresses(machine):
    try:
        with open(machine.addresses, encoding="utf-8") as f:
            return [line.strip() for line in f if line.strip()]
    except OSError:
        return []


def start_sign_in(machine):
    """Presses "Continuar con Google"; answers the address the program opened in the browser."""
    opened = len(addresses(machine))
    machine.click("Continuar con Google")
    machine.wait_text(WAITING)
    return wait_for(60, "the program opened the consent address",
                    lambda: addresses(machine)[opened] if len(addresses(machine)) > opened else None)


def listener_port(address):
    return urlsplit(parse_qs(urlsplit(address).query)["redirect_uri"][0]).port


def refused(port):
    probe = socket.socket()
    probe.settimeout(5)
    try:
        probe.connect(("127.0.0.1", port))
        return False
    except OSError:
        return True
    finally:
        probe.close()


def check_late_redirect_of_a_cancelled_attempt(machine):
    machine.start_program(state={"stage": "welcome", "localOnly": False, "account": None})
    cancelled = start_sign_in(machine)
    machine.click("Cancelar")
    machine.wait_text("Inicio de sesión cancelado.")
    port = listener_port(cancelled)
    wait_for(30, "the cancelled attempt's listener closed", lambda: refused(port))
    hops, outcome = visit(cancelled)
    if outcome == "ok":
        raise Failure(f"the cancelled attempt's redirect was answered: {hops}")
    # At once, well within the time the program holds an unheard event for the page.
    current = start_sign_in(machine)
    hops, outcome = visit(current)
    if outcome != "ok":
        raise Failure(f"the browser's redirect was not answered: {outcome} {hops}")
    machine.wait_text("¡Listo, María!")
    if machine.showing(OTHER_ATTEMPT):
        raise Failure(f"the panel showed a foreign answer's text: {machine.text()}")


def main():
    binary, artefacts = sys.argv[1], sys.argv[2]
    with Run("sign-in-cancel", artefacts) as run:
        google = FakeGoogle(run.work)
        google.control({"profile": {"name": "María José Núñez", "email": "maria.nunez@example.com", "picture": None}})
        machine = run.add(with_noting_browser(Program("a", run.work, binary, env=google.env())))
        run.steps([
            ("a cancelled attempt's late redirect does not end the next one",
             lambda: check_late_redirect_of_a_cancelled_attempt(machine)),
        ])


if __name__ == "__main__":
    main()
