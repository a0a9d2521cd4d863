#!/usr/bin/python3
"""The real program keeps members whatever their names, in its own settings file: a stored state
whose data holds collections this version does not know, named "__proto__", "constructor" or with a
lone surrogate, and whose state holds members of such names beside its own. After an edit and its
save, every record and member is in the live file under its own name, and nothing was copied aside
or announced: the file could be taken as it stood. Each case prints "records in N, out N".

    store_names_e2e.py VINDLE_BINARY ARTEFACTS

Runs inside scripts/with-session.sh, which provides the X display; the program gets its own bus.
"""

import json
import os
import shutil
import signal
import subprocess
import sys
import time

from program_harness import HERE, Failure, Program, Run, wait_for

TASK = "Enviar la propuesta"
DONE_TOGGLE = f"Marcar como hecha: {TASK}"
REPAIRED = "Reparamos tus datos al abrirlos."


def habits(*ids):
    now = int(time.time() * 1000)
    return {i: {"id": i, "name": f"Hábito {i}", "streak": 3, "updatedAt": now} for i in ids}


# name, collections added to the data, members added beside the state's own keys
CASES = [
    ("a collection and a state member named __proto__",
     {"__proto__": habits("p1", "p2")}, {"__proto__": {"x": 1}}),
    ("collections named constructor and toString, a member named hasOwnProperty",
     {"constructor": habits("c1"), "toString": habits("t1")}, {"hasOwnProperty": 2, "prototype": {"y": [1]}}),
    ("names holding a lone surrogate",
     {"\ud800h": habits("s1")}, {"x\udc00": "sustituto"}),
]


def seeded(p, collections, members):
    subprocess.run([sys.executable, os.path.join(HERE, "seed_state.py"), p.store_path], check=True)
    with open(p.store_path) as f:
        state = json.load(f)["state"]
    state["data"].update(collections)
    state.update(members)
    # Escaped, so a lone surrogate is written as JSON allows (\ud800) and not as invalid UTF-8.
    with open(p.store_path, "w") as f:
        json.dump({"state": state}, f, ensure_ascii=True)
    return state


def record_ids(state):
    """The ids of the records in every collection of a state's data, known or not."""
    return {k for coll in state["data"].values() if isinstance(coll, dict)
            for k, r in coll.items() if isinstance(r, dict) and r.get("id") == k}


def copies_in(p):
    return sorted(n for n in os.listdir(p.store_dir) if n.startswith(("vindle.json.copy-", "vindle.json.corrupt-")))


def check_names_kept(p, collections, members):
    shutil.rmtree(p.store_dir, ignore_errors=True)
    state = seeded(p, collections, members)
    records_in = record_ids(state)
    p.start_program()
    p.wait_text(TASK, seconds=120)
    p.click(DONE_TOGGLE)
    p.wait_state("the edit", lambda s: s["data"]["items"]["i1"]["done"] is True)
    saved = p.state()
    records_out = record_ids(saved)
    print(f"   records in {len(records_in)}, out {len(records_in & records_out)}", flush=True)
    lost_collections = {k for k, v in collections.items() if saved["data"].get(k) != v}
    lost_members = {k for k, v in members.items() if saved.get(k) != v}
    if records_in - records_out or lost_collections or lost_members:
        raise Failure(f"lost under their own names: records {sorted(records_in - records_out)}, collections "
                      f"{sorted(map(ascii, lost_collections))}, members {sorted(map(ascii, lost_members))}; the file holds "
                      f"{ascii(sorted(saved['data']))} in its data and {ascii(sorted(saved))} beside")
    if copies_in(p) or p.showing(REPAIRED):
        raise Failure(f"a file the program could take as it stood was copied aside: {copies_in(p)}")
    p.program.send_signal(signal.SIGTERM)
    if p.ended(30) != 0:
        raise Failure("the program did not end cleanly")


def main():
    binary, artefacts = sys.argv[1], sys.argv[2]
    with Run("store-names", artefacts) as run:
        p = run.add(Program("names", run.work, binary))
        run.steps([(name, lambda c=c, m=m: check_names_kept(p, c, m)) for name, c, m in CASES])


if __name__ == "__main__":
    main()
