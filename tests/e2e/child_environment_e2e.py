#!/usr/bin/python3
"""What the programs the real program starts inherit: the environment it was started with.

Under Xvfb there is no GPU, so the program sets WEBKIT_DISABLE_DMABUF_RENDERER=1 for WebKit. The
browser it opens must not get that variable when the user did not set it: the session's default
browser here is a script that writes its environment to a file, and "Continuar con Google" opens
it. A value the user did set reaches the browser as the user set it.

    child_environment_e2e.py VINDLE_BINARY ARTEFACTS

Runs inside scripts/with-session.sh, which provides the X display. (The copy an update restarts
is checked by update_program_e2e.py.)
"""

import os
import sys

from program_harness import Failure, Program, Run, wait_for

RENDERER = "WEBKIT_DISABLE_DMABUF_RENDERER"
# A client so that the welcome page offers the sign-in; nothing listens at the address, and the
# browser below never goes there.
GOOGLE = {
    "VINDLE_GOOGLE_CLIENT_ID": "123456789012-abcdefghijklmnopqrstuvwxyz012345.apps.googleusercontent.com",
    "VINDLE_GOOGLE_CLIENT_SECRET": "GOCSPX-abcdefghijklmnopqrstuvwxyz12",
    "VINDLE_GOOGLE_AUTH_URL": "http://127.0.0.1:9/o/oauth2/v2/auth",
}
WELCOME = {"stage": "welcome", "localOnly": False, "account": None, "data": {},
           "settings": {"side": "right", "autostart": False}}


def with_environment_browser(machine):
    """Makes a script that writes its environment to `machine.browser_env` the default browser."""
    machine.browser_env = os.path.join(machine.root, "browser.env")
    script = os.path.join(machine.root, "browser.sh")
    with open(script, "w") as f:
        f.write(f"#!/bin/sh\nenv > '{machine.browser_env}.tmp'\nmv '{machine.browser_env}.tmp' '{machine.browser_env}'\n")
    os.chmod(script, 0o755)
    applications = os.path.join(machine.env["XDG_DATA_HOME"], "applications")
    os.makedirs(applications, exist_ok=True)
    with open(os.path.join(applications, "vindle-env-browser.desktop"), "w") as f:
        f.write(f"[Desktop Entry]\nType=Application\nName=Env browser\nNoDisplay=true\nExec={script} %u\n"
                "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n")
    with open(os.path.join(machine.env["XDG_CONFIG_HOME"], "mimeapps.list"), "w") as f:
        f.write("[Default Applications]\nx-scheme-handler/http=vindle-env-browser.desktop\n"
                "x-scheme-handler/https=vindle-env-browser.desktop\n")
    return machine


def browser_environment(machine):
    """The variables the browser was started with, once it has run."""
    machine.click("Continuar con Google")
    wait_for(60, f"the browser of {machine.name} wrote its environment", lambda: os.path.exists(machine.browser_env))
    with open(machine.browser_env) as f:
        return dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)


def main():
    binary, artefacts = sys.argv[1], sys.argv[2]
    with Run("child-environment", artefacts) as run:
        unset = run.add(with_environment_browser(Program("unset", run.work, binary, env=GOOGLE)))
        unset.env.pop(RENDERER, None)
        users = run.add(with_environment_browser(Program("users", run.work, binary, env=dict(GOOGLE, **{RENDERER: "0"}))))

        def browser_lacks_the_programs_choice():
            unset.start_program(state=WELCOME)
            wait_for(90, "the program logged its renderer", lambda: "renderer: " in unset.log())
            if "renderer: software" not in unset.log():
                print("note: this machine has a GPU; the program set no renderer variable", flush=True)
            env = browser_environment(unset)
            if RENDERER in env:
                raise Failure(f"the browser got {RENDERER}={env[RENDERER]}, which the user did not set")

        def browser_keeps_the_users_value():
            users.start_program(state=WELCOME)
            env = browser_environment(users)
            if env.get(RENDERER) != "0":
                raise Failure(f"the browser got {RENDERER}={env.get(RENDERER)!r}, not the user's 0")

        run.steps([
            ("the opened browser has no renderer variable the user did not set", browser_lacks_the_programs_choice),
            ("the opened browser has the user's own value", browser_keeps_the_users_value),
        ])


if __name__ == "__main__":
    main()
