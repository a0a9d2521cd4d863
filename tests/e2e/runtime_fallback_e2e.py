#!/usr/bin/python3
"""The real program without XDG_RUNTIME_DIR, on a machine where another user got there first:

1. Another user (`nobody`) made the folder the program used to fall back to in the shared
   temporary folder ("app.vindle.desktop-UID" under $TMPDIR). The program starts all the same: its
   runtime folder is app.vindle.desktop/run under its own cache folder, private to the user.
2. A second launch hands its command line over through that folder and ends with 0.
3. A launch with a 70,000-character argument hands over too (what fits of its command line).
4. A cache folder that a umask of 002 made writable by the user's own group, and one so deep that
   the socket's path passes the 108 bytes a socket address holds, are used all the same: the
   program starts and a second launch hands over.
5. When even that folder belongs to another user, the program does not start, and its output says
   that XDG_RUNTIME_DIR is unset and which folder could not be used.

Creating a folder owned by another user needs root, which the test machines run as.

    runtime_fallback_e2e.py VINDLE_BINARY ARTEFACTS

Runs inside scripts/with-session.sh, which provides the X display.
"""

import os
import shutil
import stat
import subprocess
import sys

from program_harness import Failure, Program, Run
from store_safety_e2e import TASK, seeded

NOBODY = 65534
UNUSABLE = "XDG_RUNTIME_DIR is not set and the fallback runtime folder cannot be used"


def squat(path):
    """Makes `path` a private folder of another user."""
    os.makedirs(path)
    os.chmod(path, 0o700)
    os.chown(path, NOBODY, NOBODY)


def main():
    binary, artefacts = sys.argv[1], sys.argv[2]
    if os.geteuid() != 0:
        print("SKIP: making another user's folder needs root")
        return
    with Run("runtime-fallback", artefacts) as run:
        p = run.add(Program("fallback", run.work, binary))
        del p.env["XDG_RUNTIME_DIR"]
        # The temporary folder of this machine alone, so that nothing else here meets the squatter.
        p.env["TMPDIR"] = os.path.join(p.root, "tmp")
        os.makedirs(p.env["TMPDIR"])
        run_dir = os.path.join(p.env["XDG_CACHE_HOME"], "app.vindle.desktop", "run")

        def starts_past_the_squatter():
            squat(os.path.join(p.env["TMPDIR"], f"app.vindle.desktop-{os.getuid()}"))
            p.start_program(state=seeded(p))
            p.wait_text(TASK, seconds=90)
            info = os.lstat(run_dir)
            if not stat.S_ISDIR(info.st_mode) or stat.S_IMODE(info.st_mode) != 0o700 or info.st_uid != os.getuid():
                raise Failure(f"{run_dir} is not a private folder of this user: {oct(info.st_mode)} uid {info.st_uid}")
            if not os.path.exists(os.path.join(run_dir, "instance.sock")):
                raise Failure(f"no instance socket in {run_dir}: {os.listdir(run_dir)}")

        def second_launch(*args):
            second = subprocess.run([p.binary, *args], env=p.env, capture_output=True, text=True, timeout=120)
            if second.returncode != 0:
                raise Failure(f"the second launch ended with {second.returncode}: {second.stderr[-2000:]}")
            if not p.running():
                raise Failure("the first copy did not outlive the second launch")

        def long_argument_hands_over():
            second_launch("x" * 70000)

        def restart_with_cache(cache):
            p.program.terminate()
            p.ended(60)
            p.env["XDG_CACHE_HOME"] = cache
            p.start_program(state=seeded(p))
            p.wait_text(TASK, seconds=90)
            second_launch()

        def group_writable_cache_is_used():
            cache = p.env["XDG_CACHE_HOME"]
            for folder in (cache, os.path.join(cache, "app.vindle.desktop")):
                os.chmod(folder, 0o775)
            restart_with_cache(cache)

        def deep_cache_is_used():
            deep = os.path.join(p.root, *(["a-rather-long-folder-name"] * 5), "cache")
            os.makedirs(deep, mode=0o700)
            if len(os.path.join(deep, "app.vindle.desktop", "run", "instance.sock")) <= 108:
                raise Failure(f"{deep} is not deep enough for the test")
            restart_with_cache(deep)
            p.env["XDG_CACHE_HOME"] = os.path.dirname(os.path.dirname(run_dir))

        def unusable_fallback_says_why():
            p.program.terminate()
            p.ended(60)
            shutil.rmtree(run_dir)
            squat(run_dir)
            refused = subprocess.run([p.binary], env=p.env, capture_output=True, text=True, timeout=60)
            output = refused.stdout + refused.stderr
            if refused.returncode == 0 or UNUSABLE not in output or run_dir not in output:
                raise Failure(f"a squatted fallback folder ended the program with {refused.returncode}, saying: {output[-2000:]}")

        run.steps([
            ("a folder another user made in the temporary folder does not stop the start", starts_past_the_squatter),
            ("a second launch hands over through the private folder", second_launch),
            ("a launch with a 70,000-character argument hands over", long_argument_hands_over),
            ("a cache folder writable by the user's own group is used", group_writable_cache_is_used),
            ("a cache folder too deep for a socket address is used", deep_cache_is_used),
            ("an unusable fallback folder is named in the error", unusable_fallback_says_why),
        ])


if __name__ == "__main__":
    main()
