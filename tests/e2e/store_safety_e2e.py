#!/usr/bin/python3
"""The real program keeps the user's data through what goes wrong around its settings file, read
back from the panel over the accessibility bus and from the file itself:

1. A saved state with junk records (a null task, a note that is a number) loads: the rest shows,
   and the next save writes the state without them.
2. While the data folder cannot be written (a plain file stands in its place), a change raises the
   sticky notice "No se pudieron guardar tus cambios" with the reason, the panel keeps trying and
   the old file stays as it was; once the folder is back, the change lands in the file without
   another edit and the notice goes away.
3. Quitting right after typing in a note, from the tray's "Salir de Vindle" and with SIGTERM, ends
   the program with code 0 and the typed text in the file.
4. A settings file that does not parse is moved aside ("vindle.json.corrupt-…", byte for byte) and
   the panel says where, once: the next start does not say it again.
5. A state whose tasks are stored as an array: the tasks show and take an edit, the file as it was
   is kept beside ("vindle.json.copy-…", byte for byte) and the panel says where; after a restart
   the tasks and the edit are there and nothing is copied or announced again.
6. A file that another program replaced while the panel runs (a sync client's rename, with a task
   of its own) is kept beside ("vindle.json.copy-…", byte for byte) before the next save writes
   over it; every task is in the live file or in that copy.
7. A settings file that is a link into another folder (a synced one) stays a link: the edits land
   in its target, no temporary is left in either folder, and the next start reads them.
8. A file that repeats a key inside the data ("items" twice): the first start keeps it beside and
   says where; a second start without any edit makes no second copy and says nothing again.
9. A settings path that is no regular file (a FIFO, a folder, a link to /dev/zero): a window shows
   why the data cannot be read, the program's memory stays small and SIGTERM ends it with code 0.
10. A file another program rewrote at the same size and whose modification time it put back
   (in place, or deleted and created again on the same inode) is kept beside before the next save.

What a start must not announce again is judged once the page logs the end of its load with the
count of the notices it showed.

    store_safety_e2e.py VINDLE_BINARY ARTEFACTS

Runs inside scripts/with-session.sh, which provides the X display; the program gets its own bus.
"""

import json
import os
import re
import signal
import subprocess
import sys

from program_harness import HERE, Failure, on_fresh_store, Program, Run, shoot, wait_for

SAVE_FAILED = "No se pudieron guardar tus cambios"
WRITE_REASON = "could not write vindle.json"
UNREADABLE = "Tus datos anteriores no se pudieron leer."
REPAIRED = "Reparamos tus datos al abrirlos."
TASK = "Enviar la propuesta"
DONE_TOGGLE = f"Marcar como hecha: {TASK}"


def seeded(p, overrides=None):
    """The state seed_state.py writes (two lists, three tasks, one note), with `overrides` laid over
    its data's collections."""
    subprocess.run([sys.executable, os.path.join(HERE, "seed_state.py"), p.store_path], check=True)
    with open(p.store_path) as f:
        state = json.load(f)["state"]
    for coll, records in (overrides or {}).items():
        state["data"][coll].update(records)
    return state


LOAD_FAILED = "No se pudieron leer tus datos"
LOADED = re.compile(r"\[vindle\] panel: state loaded, (\d+) notices? shown")


def loaded_notices(p, since):
    """Waits for the page to log the end of its load after the log's first `since` characters;
    answers the count of notices it showed."""
    found = wait_for(120, "the page logs the end of its load", lambda: LOADED.search(p.log(), since))
    return int(found.group(1))


def task_done(s):
    return s["data"]["items"]["i1"]["done"] is True


def quit_program(p, how="SIGTERM"):
    """Ends the program from the tray's "Salir de Vindle" ("tray") or with SIGTERM; it must exit 0."""
    if how == "tray":
        p.tray_click("Salir de Vindle")
    else:
        p.program.send_signal(signal.SIGTERM)
    code = p.ended(15)
    if code != 0:
        raise Failure(f"quitting ({how}) ended the program with code {code}")


def start_in_today(p, state):
    p.start_program(state=state)
    p.wait_text(TASK, seconds=120)


def check_junk_records_dropped(p):
    start_in_today(p, seeded(p, {"items": {"i0": None}, "notes": {"n0": 42}}))
    p.wait_text("Llamar a Martín")
    # The counts leave the junk out: two pending tasks, one note.
    for counted in ("Todas las tareas 2", "Notas 1"):
        wait_for(60, f"the side navigation shows {counted!r}", lambda: p.control(counted))
    p.click(DONE_TOGGLE)
    p.wait_state("the edit, without the junk records",
                 lambda s: task_done(s) and "i0" not in s["data"]["items"] and "n0" not in s["data"]["notes"]
                 and {"i2", "i3"} <= set(s["data"]["items"]) and "n1" in s["data"]["notes"])
    quit_program(p)


def check_unwritable_folder(p, artefacts):
    start_in_today(p, seeded(p))
    folder, away = p.store_dir, p.store_dir + ".away"
    with open(p.store_path, "rb") as f:
        before = f.read()
    # As root the permission bits are not enforced: a plain file where the folder was is what
    # makes every write fail.
    os.rename(folder, away)
    with open(folder, "w") as f:
        f.write("no es una carpeta\n")
    writes_before = p.log().count("invoke main: store.set_text")
    p.click(DONE_TOGGLE)
    p.wait_text(SAVE_FAILED)
    p.wait_text(WRITE_REASON)
    shoot(artefacts, "e2e-store-save-failed.png")
    wait_for(15, "the panel tries the write again while the folder is gone",
             lambda: p.log().count("invoke main: store.set_text") >= writes_before + 2)
    with open(os.path.join(away, "vindle.json"), "rb") as f:
        if f.read() != before:
            raise Failure("the settings file changed while the folder could not be written")

    os.remove(folder)
    os.rename(away, folder)
    p.wait_state("the change made while the folder was gone, with no other edit", task_done, seconds=45)
    wait_for(60, "the notice goes away once the change is saved", lambda: SAVE_FAILED not in p.text())
    quit_program(p)


def check_quit_keeps_last_edit(p, quit_how):
    start_in_today(p, seeded(p))
    p.click("Notas 1")
    p.click("Ideas para el viaje", prefix=True)
    body = wait_for(60, "the note's body editor", lambda: next(
        (n for n in p.nodes() if n["role"] == "entry" and n["name"] == "" and "Museos y playas" in n["text"]), None))
    p.click_node(body)
    subprocess.run(["xdotool", "key", "ctrl+End"], check=True)
    typed = f" y sierras ({quit_how})"
    subprocess.run(["xdotool", "type", "--delay", "30", typed], check=True)
    # The edit is made once the page shows it; the quit follows at once.
    wait_for(60, "the body shows the typed text", lambda: any(
        n["role"] == "entry" and n["text"].endswith(typed) for n in p.nodes()), interval=0.05)
    stored = p.state()
    pending = stored is None or typed not in stored["data"]["notes"]["n1"]["html"]
    quit_program(p, quit_how)
    html = (p.state() or {}).get("data", {}).get("notes", {}).get("n1", {}).get("html", "")
    if not html.endswith(typed + "</p>"):
        raise Failure(f"after quitting ({quit_how}) the note's body is {html!r}")
    print(f"   the edit was {'still pending' if pending else 'already saved'} when the quit came", flush=True)


def check_unparsable_moved_aside(p, artefacts):
    garbage = b'{"state": {"stage": "app", "data": {"items": {"i1": {"title": "Enviar la prop'
    os.makedirs(p.store_dir, mode=0o700, exist_ok=True)
    with open(p.store_path, "wb") as f:
        f.write(garbage)
    p.start_program()
    p.wait_text(UNREADABLE, seconds=120)
    aside = [name for name in os.listdir(p.store_dir) if name.startswith("vindle.json.corrupt-")]
    if len(aside) != 1:
        raise Failure(f"the data folder holds {sorted(os.listdir(p.store_dir))}")
    p.wait_text(f"Guardamos una copia en {os.path.join(p.store_dir, aside[0])}")
    shoot(artefacts, "e2e-store-moved-aside.png")
    with open(os.path.join(p.store_dir, aside[0]), "rb") as f:
        if f.read() != garbage:
            raise Failure("the copy moved aside is not the unreadable file as it was")
    try:
        with open(p.store_path, "rb") as f:
            if f.read() == garbage:
                raise Failure("the unreadable file is still in place")
    except FileNotFoundError:
        pass
    quit_program(p)

    since = len(p.log())
    p.start_program()
    p.wait_text("Bienvenida a Vindle", seconds=120)
    notices = loaded_notices(p, since)
    if notices or UNREADABLE in p.text():
        raise Failure(f"the next start announced the moved file again ({notices} notices)")
    if sorted(n for n in os.listdir(p.store_dir) if ".corrupt-" in n) != aside:
        raise Failure(f"the next start moved something aside again: {sorted(os.listdir(p.store_dir))}")
    quit_program(p)


def check_array_of_items_repaired(p, artefacts):
    state = seeded(p)
    state["data"]["items"] = list(state["data"]["items"].values())
    p.write_state(state)
    with open(p.store_path, "rb") as f:
        original = f.read()
    p.start_program()
    p.wait_text(TASK, seconds=120)
    p.wait_text(REPAIRED)
    copies = [name for name in os.listdir(p.store_dir) if name.startswith("vindle.json.copy-")]
    if len(copies) != 1:
        raise Failure(f"the data folder holds {sorted(os.listdir(p.store_dir))}")
    p.wait_text(f"El archivo original quedó en {os.path.join(p.store_dir, copies[0])}")
    shoot(artefacts, "e2e-store-copied-aside.png")
    p.click(DONE_TOGGLE)
    p.wait_state("the edit, with every task kept by its id",
                 lambda s: isinstance(s["data"]["items"], dict) and task_done(s) and {"i2", "i3"} <= set(s["data"]["items"]))
    with open(os.path.join(p.store_dir, copies[0]), "rb") as f:
        if f.read() != original:
            raise Failure("the copy is not the stored file as it was")
    quit_program(p)

    since = len(p.log())
    p.start_program()
    p.wait_text("Llamar a Martín", seconds=120)
    after = p.state()
    if not (task_done(after) and {"i2", "i3"} <= set(after["data"]["items"])):
        raise Failure(f"after a restart the tasks are {after['data']['items']}")
    notices = loaded_notices(p, since)
    if notices or REPAIRED in p.text() or UNREADABLE in p.text():
        raise Failure(f"the next start announced a copy again ({notices} notices)")
    if sorted(n for n in os.listdir(p.store_dir) if ".copy-" in n) != copies:
        raise Failure(f"the next start copied the file again: {sorted(os.listdir(p.store_dir))}")
    quit_program(p)


def record_ids(text):
    """The ids of the records in a settings file's text, counted from every value a repeated key
    has (json.load would keep only the last)."""
    ids = set()

    def collect(pairs):
        for key, value in pairs:
            if isinstance(value, dict) and value.get("id") == key:
                ids.add(key)
        return dict(pairs)

    json.loads(text, object_pairs_hook=collect)
    return ids


def copies_in(p):
    return sorted(n for n in os.listdir(p.store_dir) if n.startswith("vindle.json.copy-"))


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def check_changed_elsewhere_kept(p):
    start_in_today(p, seeded(p))
    other = p.state()
    other["data"]["items"]["i9"] = {**other["data"]["items"]["i3"], "id": "i9", "title": "Tarea de otro programa"}
    # A sync client writes its own version beside the file and renames it over.
    theirs = json.dumps({"state": other}, ensure_ascii=False, indent=2).encode()
    with open(p.store_path + ".sync", "wb") as f:
        f.write(theirs)
    os.rename(p.store_path + ".sync", p.store_path)
    p.click(DONE_TOGGLE)
    p.wait_state("the edit, written over the other program's file", task_done)
    copies = copies_in(p)
    if len(copies) != 1:
        raise Failure(f"the data folder holds {sorted(os.listdir(p.store_dir))}")
    kept = os.path.join(p.store_dir, copies[0])
    if read_bytes(kept) != theirs:
        raise Failure("the copy is not the other program's file as it was")
    wait_for(60, "the log says the file was changed by another program and where it was kept",
             lambda: f"was changed by another program; kept as {kept}" in p.log())
    p.wait_text(f"Guardamos ese archivo en {kept}")
    records_in = record_ids(theirs.decode())
    records_out = record_ids(read_bytes(p.store_path).decode()) | record_ids(read_bytes(kept).decode())
    print(f"   records in {len(records_in)}, out {len(records_in & records_out)}", flush=True)
    if not records_in <= records_out:
        raise Failure(f"records lost: {sorted(records_in - records_out)}")
    quit_program(p)


def check_linked_store_written_through(p):
    synced = os.path.join(p.root, "Sincronizada")
    os.makedirs(synced, exist_ok=True)
    target = os.path.join(synced, "vindle.json")
    subprocess.run([sys.executable, os.path.join(HERE, "seed_state.py"), target], check=True)
    os.makedirs(p.store_dir, mode=0o700, exist_ok=True)
    os.symlink(target, p.store_path)
    p.start_program()
    p.wait_text(TASK, seconds=120)
    p.click(DONE_TOGGLE)
    p.wait_state("the edit, read through the link", task_done)
    if not os.path.islink(p.store_path) or os.readlink(p.store_path) != target:
        raise Failure("the settings file is no longer the link into the synced folder")
    quit_program(p)
    for folder, expected in ((p.store_dir, ["vindle.json"]), (synced, ["vindle.json"])):
        if sorted(os.listdir(folder)) != expected:
            raise Failure(f"{folder} holds {sorted(os.listdir(folder))}")

    p.start_program()
    p.wait_text("Llamar a Martín", seconds=120)
    # Today's summary counts the task that was done through the link.
    p.wait_text("1 de 2 hechas")
    quit_program(p)


def check_repeat_copied_once(p, artefacts):
    state = seeded(p)
    extra = {"i4": {**state["data"]["items"]["i2"], "id": "i4", "title": "Tarea del segundo items"}}
    # json cannot write a key twice: the second "items" goes in by hand, inside the data.
    text = json.dumps({"state": state}, ensure_ascii=False, indent=2)
    text = text.replace('"items": {', '"items": ' + json.dumps(extra, ensure_ascii=False) + ', "items": {', 1)
    os.makedirs(p.store_dir, mode=0o700, exist_ok=True)
    with open(p.store_path, "w") as f:
        f.write(text)
    original = text.encode()
    records_in = record_ids(text)
    if not {"i1", "i2", "i3", "i4", "n1"} <= records_in:
        raise Failure(f"the seeded file holds the records {sorted(records_in)}")

    p.start_program()
    copies = wait_for(120, "one copy beside the file", lambda: copies_in(p) or None)
    kept = os.path.join(p.store_dir, copies[0])
    # The notice's words are the page's; where the copy is, is what it must say.
    p.wait_text(kept, seconds=120)
    shoot(artefacts, "e2e-store-repeat-copied.png")
    if read_bytes(kept) != original:
        raise Failure("the copy is not the stored file as it was")
    quit_program(p)

    since = len(p.log())
    p.start_program()
    p.wait_text("Llamar a Martín", seconds=120)
    notices = loaded_notices(p, since)
    if notices or kept in p.text():
        raise Failure(f"the second start announced the copy again ({notices} notices)")
    if copies_in(p) != copies:
        raise Failure(f"the second start copied the file again: {sorted(os.listdir(p.store_dir))}")
    records_out = record_ids(read_bytes(p.store_path).decode()) | record_ids(read_bytes(kept).decode())
    print(f"   records in {len(records_in)}, out {len(records_in & records_out)}", flush=True)
    if not records_in <= records_out:
        raise Failure(f"records lost: {sorted(records_in - records_out)}")
    quit_program(p)


def program_memory_kib(p):
    """The program's resident memory (its own process; the web processes are apart)."""
    with open(f"/proc/{p.program.pid}/status") as f:
        return int(re.search(r"VmRSS:\s+(\d+) kB", f.read()).group(1))


def check_not_a_regular_file(p, kind):
    """The settings path is `kind`: the refusal shows in a window and SIGTERM ends the program."""
    os.makedirs(p.store_dir, mode=0o700, exist_ok=True)
    make, words = {
        "fifo": (lambda: os.mkfifo(p.store_path, 0o600), "una FIFO"),
        "folder": (lambda: os.mkdir(p.store_path), "una carpeta"),
        "link to /dev/zero": (lambda: os.symlink("/dev/zero", p.store_path), "un dispositivo"),
    }[kind]
    make()
    p.start_program()
    p.wait_text(LOAD_FAILED, seconds=120)
    p.wait_text(f"no es un archivo común (es {words})")
    # A read of /dev/zero grows without end: by now it would have taken gigabytes.
    memory = program_memory_kib(p)
    print(f"   {kind}: the program holds {memory // 1024} MB", flush=True)
    if memory > 600 * 1024:
        raise Failure(f"the program holds {memory // 1024} MB with the settings path a {kind}")
    quit_program(p)
    if kind == "fifo" and not os.path.exists(p.store_path):
        raise Failure("the FIFO is gone")


def rewrite_keeping_time(path, text, recreate):
    """Writes `text` over `path` as a sync client or a backup tool may: in place (or deleted and
    created again, on the inode it had when the file system gives it back) with the modification
    time put back. Answers whether a re-created file got its inode back."""
    before = os.stat(path)
    if not recreate:
        with open(path, "r+b") as f:
            f.write(text)
            f.truncate()
    else:
        # The file system hands out the lowest free inode of the folder's group: files that take
        # the free ones below the deleted file's let the new file have its inode again.
        os.remove(path)
        fillers = []
        for n in range(2000):
            with open(path, "wb") as f:
                f.write(text)
            if os.stat(path).st_ino == before.st_ino or n == 1999:
                break
            fillers.append(f"{path}.relleno-{n}")
            os.rename(path, fillers[-1])
        for filler in fillers:
            os.remove(filler)
    os.utime(path, ns=(before.st_atime_ns, before.st_mtime_ns))
    after = os.stat(path)
    if (after.st_size, after.st_mtime_ns) != (before.st_size, before.st_mtime_ns):
        raise Failure("the rewrite did not keep the size and the modification time")
    return after.st_ino == before.st_ino


def check_same_size_rewrite_kept(p, recreate):
    state = seeded(p)
    os.makedirs(p.store_dir, mode=0o700, exist_ok=True)
    # Laid out with room to spare, so that the other program's compact text with one more task
    # fits in the same size.
    with open(p.store_path, "w") as f:
        json.dump({"state": state}, f, ensure_ascii=False, indent=2)
    p.start_program()
    p.wait_text(TASK, seconds=120)
    theirs_state = json.loads(read_bytes(p.store_path))["state"]
    theirs_state["data"]["items"]["i9"] = {**theirs_state["data"]["items"]["i3"], "id": "i9", "title": "Tarea de otro programa"}
    theirs = json.dumps({"state": theirs_state}, ensure_ascii=False, separators=(",", ":")).encode()
    size = os.stat(p.store_path).st_size
    if len(theirs) > size:
        raise Failure(f"the other program's text ({len(theirs)} bytes) does not fit in {size}")
    theirs += b" " * (size - len(theirs))
    same_inode = rewrite_keeping_time(p.store_path, theirs, recreate)
    if recreate:
        print(f"   the file system {'gave back' if same_inode else 'did not give back'} the inode", flush=True)
    p.click(DONE_TOGGLE)
    p.wait_state("the edit, written over the other program's file", task_done)
    records_in = record_ids(theirs.decode())
    copies = copies_in(p)
    records_out = record_ids(read_bytes(p.store_path).decode())
    for name in copies:
        records_out |= record_ids(read_bytes(os.path.join(p.store_dir, name)).decode())
    print(f"   records in {len(records_in)}, out {len(records_in & records_out)}", flush=True)
    if not records_in <= records_out:
        raise Failure(f"records lost: {sorted(records_in - records_out)}")
    if len(copies) != 1 or read_bytes(os.path.join(p.store_dir, copies[0])) != theirs:
        raise Failure(f"the other program's file is not kept as it was: {sorted(os.listdir(p.store_dir))}")
    p.wait_text(f"Guardamos ese archivo en {os.path.join(p.store_dir, copies[0])}")
    quit_program(p)


def main():
    binary, artefacts = sys.argv[1], sys.argv[2]
    with Run("store", artefacts) as run:
        p = run.add(Program("store", run.work, binary))

        def fresh(check, *args):
            return on_fresh_store(p, check, *args)

        run.steps([
            ("junk records are dropped, the rest shows", fresh(check_junk_records_dropped)),
            ("a change made while the folder is unwritable lands once it is back", fresh(check_unwritable_folder, artefacts)),
            ("quitting from the tray right after typing keeps the text", fresh(check_quit_keeps_last_edit, "tray")),
            ("SIGTERM right after typing keeps the text", fresh(check_quit_keeps_last_edit, "SIGTERM")),
            ("an unparsable file is moved aside and announced once", fresh(check_unparsable_moved_aside, artefacts)),
            ("tasks stored as an array survive a restart and an edit, the original kept aside",
             fresh(check_array_of_items_repaired, artefacts)),
            ("a file another program replaced is kept before a save writes over it", fresh(check_changed_elsewhere_kept)),
            ("a settings file linked into another folder is written through the link",
             fresh(check_linked_store_written_through)),
            ("a key repeated inside the data is copied and announced once over two starts",
             fresh(check_repeat_copied_once, artefacts)),
            *((f"a settings path that is a {kind} is refused in a window, and SIGTERM ends the program",
               fresh(check_not_a_regular_file, kind)) for kind in ("fifo", "folder", "link to /dev/zero")),
            ("a same-size rewrite in place with its time put back is kept before a save",
             fresh(check_same_size_rewrite_kept, False)),
            ("a same-size re-creation on the same inode with its time put back is kept before a save",
             fresh(check_same_size_rewrite_kept, True)),
        ])


if __name__ == "__main__":
    main()
