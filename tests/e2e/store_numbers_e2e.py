#!/usr/bin/python3
"""The real program keeps what a page cannot hold as written in its settings file, read back from
the panel over the accessibility bus and from the files themselves:

1. A task whose unknown field holds a number a page reads as another value
   ("futureBig": 12345678901234567891): the first start keeps the file beside
   ("vindle.json.copy-…", byte for byte) and says so; after an edit every such number is, with
   every digit, in the live file or in that copy.
2. A top-level key holding an escaped lone surrogate ("extra\\ud800" beside "state"): after a
   start and one edit the key is still there with a name (U+FFFD in the surrogate's place, never
   ""), and the file as it was is kept beside and announced.

    store_numbers_e2e.py VINDLE_BINARY ARTEFACTS

Runs inside scripts/with-session.sh, which provides the X display; the program gets its own bus.
"""

import json
import os
import signal
import subprocess
import sys

from program_harness import HERE, Failure, on_fresh_store, Program, Run, shoot, wait_for

REPAIRED = "Reparamos tus datos al abrirlos."
TASK = "Enviar la propuesta"
DONE_TOGGLE = f"Marcar como hecha: {TASK}"
BIG = "12345678901234567891"


def seeded(p):
    """The state seed_state.py writes (two lists, three tasks, one note)."""
    subprocess.run([sys.executable, os.path.join(HERE, "seed_state.py"), p.store_path], check=True)
    with open(p.store_path) as f:
        return json.load(f)["state"]


def task_done(s):
    return s["data"]["items"]["i1"]["done"] is True


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def write_text(p, text):
    os.makedirs(p.store_dir, mode=0o700, exist_ok=True)
    with open(p.store_path, "w") as f:
        f.write(text)


def copies_in(p):
    return sorted(n for n in os.listdir(p.store_dir) if n.startswith("vindle.json.copy-"))


def quit_program(p):
    p.program.send_signal(signal.SIGTERM)
    code = p.ended(15)
    if code != 0:
        raise Failure(f"SIGTERM ended the program with code {code}")


def exact_numbers(text):
    """Record id -> its "futureBig" as written (every number read as its literal), from every
    value of the text."""
    found = {}

    def collect(pairs):
        for key, value in pairs:
            if isinstance(value, dict) and value.get("id") == key and "futureBig" in value:
                found[key] = value["futureBig"]
        return dict(pairs)

    json.loads(text, object_pairs_hook=collect, parse_int=str, parse_float=str)
    return found


def announced_copy(p, artefacts, shot):
    """The one copy beside the file, once the panel has said where it is."""
    p.wait_text(REPAIRED, seconds=120)
    copies = wait_for(60, "one copy beside the file", lambda: copies_in(p) or None)
    if len(copies) != 1:
        raise Failure(f"the data folder holds {sorted(os.listdir(p.store_dir))}")
    kept = os.path.join(p.store_dir, copies[0])
    p.wait_text(f"El archivo original quedó en {kept}")
    shoot(artefacts, shot)
    return kept


def check_big_numbers_kept(p, artefacts):
    state = seeded(p)
    for i, rid in enumerate(("i1", "i2")):
        state["data"]["items"][rid]["futureBig"] = f"@BIG{i}@"
    text = json.dumps({"state": state}, ensure_ascii=False, indent=2)
    text = text.replace('"@BIG0@"', BIG).replace('"@BIG1@"', "1e400")
    write_text(p, text)
    original = read_bytes(p.store_path)
    numbers_in = exact_numbers(text)
    if numbers_in != {"i1": BIG, "i2": "1e400"}:
        raise Failure(f"the seeded file holds {numbers_in}")

    p.start_program()
    p.wait_text(TASK, seconds=120)
    kept = announced_copy(p, artefacts, "e2e-store-number-copied.png")
    if read_bytes(kept) != original:
        raise Failure("the copy is not the stored file as it was")
    p.click(DONE_TOGGLE)
    p.wait_state("the edit", task_done)
    quit_program(p)
    live = exact_numbers(read_bytes(p.store_path).decode())
    aside = exact_numbers(read_bytes(kept).decode())
    out = {rid for rid, literal in numbers_in.items() if live.get(rid) == literal or aside.get(rid) == literal}
    print(f"   records in {len(numbers_in)}, out {len(out)} (the live file writes {live})", flush=True)
    if out != set(numbers_in):
        raise Failure(f"numbers changed with no copy: {sorted(set(numbers_in) - out)}")


def check_lone_surrogate_key_named(p, artefacts):
    state = seeded(p)
    text = json.dumps({"state": state, "@EXTRA@": 1}, ensure_ascii=False, indent=2)
    text = text.replace('"@EXTRA@"', '"extra\\ud800"')
    write_text(p, text)
    original = read_bytes(p.store_path)

    p.start_program()
    p.wait_text(TASK, seconds=120)
    kept = announced_copy(p, artefacts, "e2e-store-key-copied.png")
    if read_bytes(kept) != original:
        raise Failure("the copy is not the stored file as it was")
    p.click(DONE_TOGGLE)
    p.wait_state("the edit", task_done)
    quit_program(p)
    with open(p.store_path) as f:
        keys = list(json.load(f))
    print(f"   top-level keys after one edit: {keys}", flush=True)
    if "" in keys or keys != ["state", "extra\ufffd"]:
        raise Failure(f"the key holding a lone surrogate lost its name: {keys}")
    if json.loads(read_bytes(p.store_path))["extra\ufffd"] != 1:
        raise Failure("the key holding a lone surrogate lost its value")


def main():
    binary, artefacts = sys.argv[1], sys.argv[2]
    with Run("store-numbers", artefacts) as run:
        p = run.add(Program("store-numbers", run.work, binary))

        def fresh(check, *args):
            return on_fresh_store(p, check, *args)

        run.steps([
            ("numbers a page cannot hold are kept in a copy announced before the first save",
             fresh(check_big_numbers_kept, artefacts)),
            ("a top-level key holding a lone surrogate keeps a name, the original kept aside",
             fresh(check_lone_surrogate_key_named, artefacts)),
        ])


if __name__ == "__main__":
    main()
