#!/usr/bin/python3
"""The real program built with AddressSanitizer and UndefinedBehaviorSanitizer, through one ordinary
session: it starts with no StatusNotifier host on its bus (the tray falls back), then with one; a
task is captured with Ctrl+Alt+N; a change made while the data folder cannot be written is saved
once the folder is back; a second launch hands over; the tray menu's "Salir de Vindle" ends it.
Both copies must end with code 0 and without a single sanitizer report (leaks included; the
system libraries' own are suppressed by name in tests/lsan.supp).

    sanitized_program_e2e.py SANITIZED_VINDLE_BINARY ARTEFACTS

Runs inside scripts/with-session.sh, which provides the X display; the program gets its own bus.
"""

import glob
import os
import subprocess
import sys

from program_harness import HERE, Failure, Program, Run, start, wait_for
from store_safety_e2e import DONE_TOGGLE, SAVE_FAILED, TASK, seeded, task_done
from x11_windows import focused_titled

CAPTURED = "Comprar pan"


def sanitizer_env(work):
    """Every report of every instrumented process goes to a file of its own under `work`."""
    prefix = os.path.join(work, "sanitizer")
    supp = os.path.join(HERE, "..", "lsan.supp")
    return prefix, {
        "ASAN_OPTIONS": f"detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:log_path={prefix}",
        "LSAN_OPTIONS": f"suppressions={os.path.abspath(supp)}:print_suppressions=0",
        "UBSAN_OPTIONS": f"print_stacktrace=1:halt_on_error=1:log_path={prefix}",
    }


def reports(prefix):
    found = []
    for path in sorted(glob.glob(prefix + ".*")):
        with open(path, errors="replace") as f:
            found.append(f"{os.path.basename(path)}:\n{f.read()}")
    return found


def check_no_reports(prefix):
    found = reports(prefix)
    if found:
        print("\n".join(found), flush=True)
        raise Failure(f"{len(found)} sanitizer report(s)")


def started(p, state=None):
    p.start_program(state=state)
    p.wait_text(TASK, seconds=90)
    wait_for(60, "the panel registered its global shortcuts", lambda: "shortcut held: CommandOrControl+Alt+N -> main" in p.log())


def quick_capture(p):
    subprocess.run(["xdotool", "key", "ctrl+alt+n"], check=True)
    wait_for(120, "quick capture shows with the keyboard", lambda: focused_titled("Captura rápida"))
    subprocess.run(["xdotool", "type", "--delay", "40", CAPTURED], check=True)
    subprocess.run(["xdotool", "key", "Return"], check=True)
    p.wait_state("the captured task", lambda s: any(i.get("title") == CAPTURED for i in s["data"]["items"].values()))


def store_failure_and_recovery(p):
    folder, away = p.store_dir, p.store_dir + ".away"
    # As root the permission bits are not enforced: a plain file where the folder was makes every
    # write fail.
    os.rename(folder, away)
    with open(folder, "w") as f:
        f.write("no es una carpeta\n")
    p.click(DONE_TOGGLE)
    p.wait_text(SAVE_FAILED, seconds=60)
    os.remove(folder)
    os.rename(away, folder)
    p.wait_state("the change made while the folder was gone", task_done, seconds=60)


def second_launch(p):
    second = subprocess.run([p.binary], env=p.env, capture_output=True, text=True, timeout=60)
    if second.returncode != 0:
        raise Failure(f"the second launch ended with {second.returncode}: {second.stderr[-2000:]}")


def tray_quit(p, prefix):
    p.tray_click("Salir de Vindle", seconds=60)
    code = p.ended(60)
    check_no_reports(prefix)
    if code != 0:
        raise Failure(f"quitting from the tray ended the program with code {code}")


def main():
    binary, artefacts = sys.argv[1], sys.argv[2]
    with Run("sanitized", artefacts) as run:
        prefix, env = sanitizer_env(run.work)
        p = run.add(Program("asan", run.work, binary, env=env))

        def without_host():
            started(p, seeded(p))
            p.program.terminate()
            code = p.ended(60)
            check_no_reports(prefix)
            if code != 0:
                raise Failure(f"the program without a tray host ended with code {code}")

        def with_host():
            watcher = start(f"{p.name} tray host", [sys.executable, os.path.join(HERE, "sni_watcher.py")],
                            stdout=subprocess.PIPE, text=True, env=p.env)
            if watcher.stdout.readline().strip() != "watching":
                raise Failure("the test's StatusNotifierWatcher did not take its name")
            started(p)

        run.steps([
            ("starts and ends clean with no tray host", without_host),
            ("starts with a tray host", with_host),
            ("quick capture stores a task", lambda: quick_capture(p)),
            ("a change made while the folder is unwritable lands once it is back", lambda: store_failure_and_recovery(p)),
            ("a second launch hands over", lambda: second_launch(p)),
            ("the tray menu's quit ends the program, and nothing was reported", lambda: tray_quit(p, prefix)),
        ])


if __name__ == "__main__":
    main()
